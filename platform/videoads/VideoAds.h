// The video-ad SDK as the game sees it: initialise with a game id, load and show placements.
// Listeners are called on a later frame, on the main thread. A listener that dies first is
// never called: the SDK holds it through a Listener::Ref.
#pragma once

#include <memory>
#include <string>

namespace velmora::videoads {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, Initialize, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
// The numbers are the SDK's: 0 skipped, 1 completed, 2 any other outcome.
enum class ShowCompletionState { Skipped = 0, Completed = 1, Unknown = 2 };

// Liveness of a listener, so the SDK can drop a call to one that has gone.
class Listener {
  public:
    class Ref {
      public:
        Ref() = default;
        Ref(Listener* listener)  // NOLINT: converting on purpose, like a plain pointer
            : alive_(listener ? listener->alive_ : nullptr), raw_(listener) {}
        template <class T>
        T* Get() const {
            return alive_.expired() ? nullptr : dynamic_cast<T*>(raw_);
        }

      private:
        std::weak_ptr<char> alive_;
        Listener* raw_ = nullptr;
    };
    virtual ~Listener() = default;

  private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

class InitializationListener : public virtual Listener {
  public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener : public virtual Listener {
  public:
    virtual void OnAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdsFailedToLoad(const std::string& placementId, LoadError error,
                                   const std::string& message) = 0;
};

class ShowListener : public virtual Listener {
  public:
    virtual void OnAdsShowFailure(const std::string& placementId, ShowError error,
                                  const std::string& message) = 0;
    virtual void OnAdsShowStart(const std::string& placementId) = 0;
    virtual void OnAdsShowClick(const std::string& placementId) = 0;
    virtual void OnAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class VideoAds {
  public:
    virtual ~VideoAds() = default;
    virtual void Initialize(const std::string& gameId, bool testMode,
                            InitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Load(const std::string& placementId, LoadListener* listener) = 0;
    virtual void Show(const std::string& placementId, ShowListener* listener) = 0;
};

}  // namespace velmora::videoads
