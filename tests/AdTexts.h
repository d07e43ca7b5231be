// AdTexts.h - the texts of the three ad labels, in every language the game
// knows: font tests check that each one draws without a missing glyph.
#pragma once

namespace testdata {

inline const char* const kAdTexts[] = {
    "VIEW ADS VIDEO, \nFOR GIFT BOXES TO FALL DOWN",
    "查看广告",
    "VOIR LA PUBLICITÉ",
    "GUARDA LA PUBBLICITÀ",
    "SIEHE  WERBUNG",
    "VER  PUBLICIDAD",
    "ZIE  RECLAME",
    "СМОТРЕТЬ  РЕКЛАМУ",
    "광고보기",
    "広告を見る",
    "LÁSD  HIRDETÉSET",
    "VER  PUBLICIDADE",
    "رؤية  الإعلان",
    "SE  REKLAME",
    "ZOBACZ  REKLAMĘ",
    "REKLAMI  GÖR",
    "ВИДИМО  РЕКЛАМУ",
    "VEZI  PUBLICITATE",
    "ВИЖТЕ  РЕКЛАМА",
    "ГЛЯДЗЕ  РЭКЛАМА",
};

}  // namespace testdata
