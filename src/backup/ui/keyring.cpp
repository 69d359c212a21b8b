/*
 * Keeps backup passphrases in the desktop keyring through QtKeychain, under the service name below
 * with one key per data folder. Each read or write starts a job and waits for it in a local event
 * loop for up to twenty seconds, then turns QtKeychain's error codes into Finnish reasons.
 * secretStore() hands out the desktop store unless setSecretStore() has put another in its place.
 */
#include "backup/ui/keyring.hpp"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace kelvo {

namespace {

const QString kService = QStringLiteral("Kelvo");

// A keyring that does not answer within this is taken for none (a locked session bus, say).
constexpr int kKeyringWaitMs = 20000;

// Blocks until the job ends or the wait runs out, and returns true only when the job finished. The
// flag is checked before exec() because a job may finish inside start(), and then quit() would
// come before the loop ever ran. User input stays queued while waiting.
bool runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

// QtKeychain's own texts are English and name the backend; the user is told what it means.
std::string why(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
        return "työpöydällä ei ole avainnippua, esimerkiksi GNOME-avainnippua tai KWalletia";
    case QKeychain::AccessDeniedByUser:
        return "lupaa ei annettu";
    case QKeychain::AccessDenied:
        return "avainnippu on lukittu tai pääsy siihen on estetty";
    case QKeychain::NotImplemented:
        return "avainnippu ei tue tätä";
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
    default:
        return "avainnippu ilmoitti virheestä";
    }
}

class CDesktopKeyring : public CSecretStore {
public:
    CRead read(const std::string& key) override
    {
        CRead r;
        QKeychain::ReadPasswordJob job(kService);
        // The job is on the stack, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setInsecureFallback(false); // never a file in clear
        job.setKey(QString::fromStdString(key));
        if (!runJob(job)) {
            r.error = "avainnippu ei vastannut";
            return r;
        }
        if (job.error() == QKeychain::NoError) {
            r.answered = true;
            r.secret = job.textData().toStdString();
        } else if (job.error() == QKeychain::EntryNotFound) {
            r.answered = true;
        } else {
            r.error = why(job);
        }
        return r;
    }

    std::string write(const std::string& key, const std::string& secret) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(QString::fromStdString(key));
        job.setTextData(QString::fromStdString(secret));
        if (!runJob(job))
            return "avainnippu ei vastannut";
        if (job.error() != QKeychain::NoError)
            return why(job);
        return {};
    }
};

CSecretStore* g_store = nullptr;

} // namespace

CSecretStore& secretStore()
{
    // Built on first use and kept for the program's life; it is returned whenever no other store
    // is set.
    static CDesktopKeyring desktop;
    return g_store ? *g_store : desktop;
}

void setSecretStore(CSecretStore* store) { g_store = store; }

std::string backupPassphraseKey(const std::filesystem::path& dataFolder)
{
    // The path is made absolute and normalized, so "data" and "x/../data" from the same working
    // folder give one key. Links are not resolved, so two paths through a link give two keys.
    return "varmuuskopio:" + std::filesystem::absolute(dataFolder).lexically_normal().string();
}

} // namespace kelvo
