/*
 * Returns true only when the verifier, given the candidate and then the running bundle, exits with
 * code 0 within TimeoutMs.
 */
#include "signaturecheck.h"

#include "toolrun.h"

#include "platform/systemtools.h"

bool SignatureCheck::verify(const QString& candidate, const QString& runningBundle)
{
    const QString verifier = SystemTools::path(SystemTools::Verifier);
    if (verifier.isEmpty() || candidate.isEmpty() || runningBundle.isEmpty())
        return false;
    return ToolRun(verifier, {candidate, runningBundle}).run(TimeoutMs);
}
