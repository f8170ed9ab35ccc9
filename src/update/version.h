#pragma once

#include <QByteArray>
#include <QString>

// The version rule. A version text becomes a key of one fixed-width unit per
// dotted number part (parts that are not numbers are dropped), and keys
// compare bytewise, the longer one winning on a common prefix: so 1.10 > 1.9,
// 1.0.0 > 1.0, and 2.0b counts as 2.
QByteArray versionToByteArray(const QString& version);
// True when candidate is newer than current by the rule above.
bool isNewerVersion(const QString& candidate, const QString& current);
// An offered version that may become a folder name: dotted numbers only,
// each a bounded integer ("1.10", "0.9.3.0"; never "../x", "1/2" or "").
bool isPlainVersion(const QString& version);
