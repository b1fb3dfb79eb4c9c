/*
 * Setters change the player's record in memory and report the new value at once as an analytics
 * user property, numbers going out as decimal text. AddCoin and AddGem clamp the new balance and
 * hand it to the setters. SetCoin also compares it with the old balance and moves one of two
 * running totals, which reports itself in turn.
 */
#include "framework/database.h"

#include <algorithm>
#include <limits>

#include "framework/constant.h"
#include "services/analytics/vantu_constant.h"

namespace {

// Saved totals may hold anything a damaged or edited record held; the sums stay in int32 range.
int32_t SaturatingAdd(int32_t base, int64_t delta) {
    const int64_t sum = static_cast<int64_t>(base) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Send(const char* name, int32_t value) {
    Vantu::Constant::SendUserProperty(name, std::to_string(value));
}

}  // namespace

// Starting the total at the opening coins makes total minus spent equal the balance while nothing
// is clamped: open with 100, gain 50, spend 30, and 150 - 30 = 120.
Database::Database(std::string idChar, int32_t idWeapon_, int32_t idWeaponGameplay_, int32_t coin,
                   int32_t gem)
    : _coin(coin),
      _gem(gem),
      idCharacter(std::move(idChar)),
      idWeapon(idWeapon_),
      idWeaponGameplay(idWeaponGameplay_),
      control(ControllVersion::TwoHand),
      _totalCoin(coin) {}

void Database::SetCoin(int32_t value) {
    Send(Constant::USER_PROPERTY_CURRENT_COIN, value);
    // Needs the old _coin, so it must run before the assignment below. 64 bits hold the gap even
    // between opposite int32 extremes.
    const int64_t change = static_cast<int64_t>(value) - _coin;
    if (change > 0)
        SetTotalCoin(SaturatingAdd(_totalCoin, change));
    else
        SetSpendCoin(SaturatingAdd(_spendCoin, -change));
    _coin = value;
}

// A charge is a negative amount. Only the change left after clamping is booked: 2147483600 plus
// 100 adds 47 to the total.
void Database::AddCoin(int64_t amount) {
    SetCoin(SaturatingAdd(_coin, amount));
}

void Database::AddGem(int64_t amount) {
    SetGem(SaturatingAdd(_gem, amount));
}

void Database::SetTotalCoin(int32_t value) {
    _totalCoin = value;
    Send(Constant::USER_PROPERTY_TOTAL_COIN, value);
}

void Database::SetSpendCoin(int32_t value) {
    _spendCoin = value;
    Send(Constant::USER_PROPERTY_SPEND_COIN, value);
}

void Database::SetGem(int32_t value) {
    _gem = value;
    Send(Constant::USER_PROPERTY_CURRENT_GEM, value);
}

void Database::SetSocialID(const std::string& value) {
    _socialID = value;
    Vantu::Constant::SendUserProperty(Constant::USER_PROPERTY_SOCIAL_ID, value);
}

void Database::SetTimePlay(int32_t value) {
    _timePlay = value;
    Send(Constant::USER_PROPERTY_TIME_PLAY, value);
}

void Database::SetTimePlayLevel(int32_t value) {
    _timePlayLevel = value;
    Send(Constant::USER_PROPERTY_TIME_PLAY_LEVEL, value);
}

void Database::SetAdsCount(int32_t value) {
    _adsCount = value;
    Send(Constant::USER_PROPERTY_ADS_COUNT, value);
}
