// The login of an Access database's workgroup file: the file beside the
// database with the extension ".mda", a user name and the workgroup
// password.
//
// The password is a setting: the environment variable
// RAVO_WORKGROUP_PASSWORD when set, else the value "WorkgroupPassword" of
// the key "Software\ZBP-Software\Database" in the user's and then in the
// machine's registry values, else the default of the old programs.  It is
// never written into a report, a message or a log, and it is wiped from
// memory when the login goes.
#pragma once

#include <string>

namespace ravo::accessdb {

class TWorkgroupLogin {
public:
    TWorkgroupLogin(const std::string &Database, std::string User);
    ~TWorkgroupLogin();
    TWorkgroupLogin(const TWorkgroupLogin &other);
    TWorkgroupLogin &operator=(const TWorkgroupLogin &) = delete;

    const std::string &User() const { return User_; }
    const std::string &SystemDatabase() const { return SystemDatabase_; }
    const std::string &Password() const { return Password_; }

    // The password setting as described above.
    static std::string PasswordSetting();

private:
    std::string User_;
    std::string SystemDatabase_;
    std::string Password_;
};

} // namespace ravo::accessdb
