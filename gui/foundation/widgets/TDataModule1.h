// The shell's shared pictures: ImageList3 holds one 15 x 9 flag per
// language index (0 de .. 13 ko), drawn in code.
#pragma once

#include <QList>
#include <QPixmap>

namespace ravo {

constexpr int kFlagWidth = 15;
constexpr int kFlagHeight = 9;
constexpr int kLanguageCount = 14;

class TDataModule1 {
public:
    TDataModule1();

    QList<QPixmap> ImageList3;
};

// The flag of a language index; a white picture for an unknown index.
QPixmap LanguageFlag(int languageIndex);

} // namespace ravo
