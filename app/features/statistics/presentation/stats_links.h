#pragma once
// Where the statistics panels and sheets lead: the expense search for a category, a month or a
// day, and a category's detail screen. Names and ids are percent-encoded, so any character
// reaches the target page intact.
#include <QString>

namespace brumelo {

QString categoryMonthSearchLocation(const QString& categoryName, int year, int month);
QString monthSearchLocation(int year, int month);
QString daySearchLocation(int year, int month, int day);
// "/stats/category/" and the id as one encoded path segment ("a/b" → "a%2Fb").
QString categoryDetailLocation(const QString& categoryId);

}  // namespace brumelo
