#pragma once
// One entry of the high-score table.
#include <QString>
#include <cstdint>
#include <memory>

class MRVHighScore {
public:
    virtual ~MRVHighScore() = default;
    // A new, independent record with the same values.
    virtual std::shared_ptr<MRVHighScore> duplicateMe() const { return std::make_shared<MRVHighScore>(*this); }

    QString Name;
    std::int32_t LevelID = 0;
    std::int32_t Score = 0;
};
