#pragma once
// The real program in a home of its own, with no server address, under the
// test desktop: a test starts it as program (and a second run as again);
// whatever still runs when the test ends, failed or not, is ended with the
// home folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Driving.h"

class ProgramFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        environment = HomeEnvironment(home.path());
        environment.remove(QStringLiteral("MERIVANE_SERVER_ADDRESS"));
    }

    void TearDown() override {
        for (QProcess* p : {&program, &again})
            if (p->state() != QProcess::NotRunning) Ends(*p, 0);
    }

    // The desktop's opener ("xdg-open") for the program: a shell script
    // with this body, in a folder of the home put first on the path.
    void OpenerStandIn(const QByteArray& body) {
        const QString bin = home.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n" + body);
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
    QProcess again;
};
