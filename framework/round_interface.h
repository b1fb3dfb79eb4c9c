#pragma once
// What the round flow (Manager) and the back key ask of the duel scene's in-game interface, which sits in
// a layer above them. The in-game interface implements it and installs its lookup with
// InterfaceLookup<RoundInterface>; a duel scene without one (a sandbox) answers null, and nothing is
// created in its place.

#include <cstdint>

class RoundInterface {
public:
    virtual ~RoundInterface() = default;

    // The story's one revival offer, opened before a loss that would end the match is counted; the offer
    // runs on the interface, so it ends with the duel scene.
    virtual void OpenStoryRevival() = 0;
    // Whether the revival offer is open and not answered yet, and its no-thanks answer.
    virtual bool RevivalOfferOpen() const = 0;
    virtual void ButtonNoThank() = 0;

    // A round has been counted: its coins, then its win or lose text.
    virtual void CaculateTotalCoinReward(bool isPlayerWin) = 0;
    virtual void ShowTextWinLose(bool isWin) = 0;
    // The round just counted decided the match: its reward is paid and saved now, once, so nothing the
    // player does before the end screen (leaving, quitting) loses it.
    virtual void PayMatchReward() = 0;
    // The match is decided: the camera turns to the winner, then the end screen of the mode.
    virtual void ProcessCameraEndGame(bool isPlayerWin) = 0;
    virtual void ShowEndGameStoryMode(bool isWin) = 0;
    virtual void ShowEndGameMultiplayerMode(bool isWin) = 0;
};
