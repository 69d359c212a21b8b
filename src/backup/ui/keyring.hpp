#pragma once
// The passphrase of encrypted automatic backups in the desktop's keyring (QtKeychain). It is never
// written anywhere else: without a keyring that answers, encrypted automatic backups are skipped.
#include <filesystem>
#include <optional>
#include <string>

namespace kelvo {

class CSecretStore {
public:
    virtual ~CSecretStore() = default;
    struct CRead {
        bool answered = false;              // false: no keyring, or it refused (error says why)
        std::optional<std::string> secret;  // none stored under the key
        std::string error;
    };
    virtual CRead read(const std::string& key) = 0;
    // Empty when stored, else why not.
    virtual std::string write(const std::string& key, const std::string& secret) = 0;
};

// The desktop's keyring; tests put a store of their own in its place.
CSecretStore& secretStore();
void setSecretStore(CSecretStore* store); // nullptr: the desktop's again

// One passphrase per data folder.
std::string backupPassphraseKey(const std::filesystem::path& dataFolder);

} // namespace kelvo
