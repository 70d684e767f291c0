#pragma once
// The Debug page of the preferences window: five tabs of advanced switches
// and the HTTP proxy. Every check box and field mirrors one preference key
// and writes it the moment it changes; there is no Apply step.
//
// The proxy fields keep only what a request can use: an address that is a
// host name or an IP address, a port from 1 to 65535 (either left empty
// goes back to its default). Anything else is not stored, and the pane says
// why under the fields. A field stores each keystroke that leaves a usable
// text, so while an edit leaves a refused one, its key goes back to what it
// held when the edit began (an edit lasts until the field loses the focus):
// typing 65536 does not leave 6553 behind.
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QTabWidget>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "prefs/SettingsCatalogue.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/windows/ContainerVDL.h"

class ccDebugSettings : public ContainerVDL {
    Q_OBJECT
public:
    explicit ccDebugSettings(QWidget* parent = nullptr);

    // Set while LoadSettings fills the controls: the handlers store nothing.
    bool assigningValues = false;

    QTabWidget* tabAdvanced() const { return mTabs; }
    QCheckBox* chkEnableLiveSearch() const { return mBoxes.value(0); }
    QLabel* lblSmallInfo(std::int32_t index) const { return mSmallInfo.value(index); }
    QCheckBox* chkAppStoreRateDontAskAgain() const { return mBoxes.value(1); }
    QCheckBox* chkAppStoreRateHasRated() const { return mBoxes.value(2); }
    QCheckBox* chkResolveFileLocationsExtensively() const { return mBoxes.value(3); }
    QCheckBox* chkWarnLargeXML() const { return mBoxes.value(4); }
    QCheckBox* chkSkipLargeXML() const { return mBoxes.value(5); }
    QCheckBox* chkShowUnsupportedWarning() const { return mBoxes.value(6); }
    QCheckBox* chkCompletedInitialSetup() const { return mBoxes.value(7); }
    QCheckBox* chkSavePreferencesForAllUsers() const { return mBoxes.value(8); }
    QCheckBox* chkShowDebugMenu() const { return mBoxes.value(9); }
    QCheckBox* chkUltraDebugMode() const { return mBoxes.value(10); }
    QCheckBox* chkWebNoticesCheckEnabled() const { return mBoxes.value(11); }
    QCheckBox* chkEnableProxy() const { return mBoxes.value(12); }
    QLabel* lblBigInfo(std::int32_t index) const { return mBigInfo.value(index); }
    TextFieldUndo* txtProxyAddress() const { return mAddress; }
    TextFieldUndo* txtProxyPort() const { return mPort; }
    // What is wrong with the proxy fields' text; hidden while nothing is.
    QLabel* lblProxyProblem() const { return mProblem; }

    // Fills every control from its key; stores nothing.
    virtual void LoadSettings();

    // The controls' handlers: each writes its key unless assigningValues.
    virtual void chkEnableLiveSearch_Action(QCheckBox* box);
    virtual void chkAppStoreRateDontAskAgain_Action(QCheckBox* box);
    virtual void chkAppStoreRateHasRated_Action(QCheckBox* box);
    virtual void chkResolveFileLocationsExtensively_Action(QCheckBox* box);
    virtual void chkWarnLargeXML_Action(QCheckBox* box);
    virtual void chkSkipLargeXML_Action(QCheckBox* box);
    virtual void chkShowUnsupportedWarning_Action(QCheckBox* box);
    virtual void chkCompletedInitialSetup_Action(QCheckBox* box);
    virtual void chkSavePreferencesForAllUsers_Action(QCheckBox* box);
    virtual void chkShowDebugMenu_Action(QCheckBox* box);
    virtual void chkUltraDebugMode_Action(QCheckBox* box);
    virtual void chkWebNoticesCheckEnabled_Action(QCheckBox* box);
    virtual void chkEnableProxy_Action(QCheckBox* box);
    virtual void txtProxyAddress_TextChange(TextFieldUndo* field);
    virtual void txtProxyPort_TextChange(TextFieldUndo* field);


protected:
    virtual void Layout();
    virtual void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    // Open: the pane's height becomes 441.
    void RaiseOpen() override;
    void RaiseResized() override;
    void RaiseResizing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect place;
        bool widens;
        bool followsRight;
    };
    // What a proxy field's key held when the edit under way began.
    struct ProxyEdit {
        bool open = false;
        std::optional<QVariant> before;
    };
    void StoreBox(QCheckBox* box, const Settings::BoolSetting& setting);
    void StoreProxyText(const QString& key, const QString& text, bool usable, ProxyEdit& edit);
    void ShowProxyProblems();
    void PlaceControls();

    QTabWidget* mTabs = nullptr;
    QList<QCheckBox*> mBoxes;
    QMap<std::int32_t, QLabel*> mSmallInfo;
    QMap<std::int32_t, QLabel*> mBigInfo;
    TextFieldUndo* mAddress = nullptr;
    TextFieldUndo* mPort = nullptr;
    QLabel* mProblem = nullptr;
    ProxyEdit mAddressEdit;
    ProxyEdit mPortEdit;
    QList<Placed> mPlaced;
};
