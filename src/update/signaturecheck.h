#pragma once

#include <QString>

// Asks the system's code-signature verifier whether a downloaded bundle (or
// installer) is validly signed as a whole, by the same identity as the
// running program. No verifier, or any doubt, means no.
class SignatureCheck
{
public:
    static bool verify(const QString& candidate, const QString& runningBundle);

    static const int TimeoutMs = 120000;
};
