// The two modal dialogs, built on demand over everything else, and the review request on top of
// them. Each open dialog keeps its own record; the review answer is the one state kept here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/ViewNode.h"

namespace velmora {

class PopupHost;

class Dialogs {
  public:
    explicit Dialogs(PopupHost& game) : game_(game) {}

    void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                   std::function<void()> callback, const std::string& icon);
    void ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                     const std::string& confirm, std::function<void(bool)> callback,
                     const std::string& icon);
    // A short alert telling the player why a tap did nothing, with one OK button. While one is up,
    // another notice is not stacked on it.
    void ShowNotice(const std::string& title, const std::string& body);
    void ShowReviewAlert(bool show);
    // The review link, with the button sound.
    void OnReview();
    // The chance to ask for a review as a popup closes: one in twenty, for a player of more than
    // fifty spins who has not rated yet. roll is a draw of 0..99.
    bool WantsReviewOnClose(int roll, int32_t playCount) const;
    // The chance to ask as a spin ends: at the 30th spin of every hundred, until the player rated.
    bool WantsReviewAfterSpin(int32_t playCount) const;

    bool IsReview() const { return isReview; }
    void LoadState();

  private:
    friend struct GameTestAccess;
    engine::ViewNode* Alert(const std::string& title, const std::string& body,
                            const std::string& ok, std::function<void()> callback,
                            const std::string& icon);
    PopupHost& game_;
    bool isReview = false;
    engine::NodeRef notice_;  // the notice on screen, if any
};

}  // namespace velmora
