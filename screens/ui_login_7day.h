#pragma once
// The seven-day login gift's queries that other screens read. Only the login-day count is here so far; the
// gift's panel, its claims and its day changes belong with the gift itself.

#include "engine/store/prefs.h"

class UILogin7Day {
public:
    static constexpr const char* kKeyCountLogin = "count_login";  // the login-day count, 1 on the first day

    // The login-day count; 0 before the gift has first checked the day.
    static int GetCountDayLogin() { return engine::Prefs::Get().GetInt(kKeyCountLogin, 0); }
};
