// The listeners of a model (string grid, tree nodes): told once per change,
// or once at the end of a BeginUpdate/EndUpdate bracket, before nodes come
// or go, and when the model goes away, so a view never repaints per cell nor
// paints freed nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tavlo {

enum class TModelChange {
    Changed,   // contents changed; a view repaints once
    Reshaping, // nodes are about to be added or removed; a view lets go of them now
    Destroyed, // the model goes away
};

template <class Sender>
class TChangeNotifier {
public:
    using TListener = std::function<void(Sender& sender, TModelChange change)>;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate(Sender& sender)
    {
        if (updateCount_ > 0 && --updateCount_ == 0 && pending_)
            Changed(sender);
    }
    void Changed(Sender& sender)
    {
        if (updateCount_ > 0) {
            pending_ = true;
            return;
        }
        pending_ = false;
        Tell(sender, TModelChange::Changed);
    }
    void Destroyed(Sender& sender) { Tell(sender, TModelChange::Destroyed); }
    // Told at once, also inside an update bracket.
    void Reshaping(Sender& sender) { Tell(sender, TModelChange::Reshaping); }

    int32_t Add(TListener listener)
    {
        const int32_t id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int32_t id)
    {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

private:
    void Tell(Sender& sender, TModelChange change)
    {
        if (listeners_.empty())
            return;
        // A listener may remove itself while it is told; work on a copy.
        auto listeners = listeners_;
        for (auto& entry : listeners)
            entry.second(sender, change);
    }

    int32_t updateCount_ = 0;
    bool pending_ = false;
    int32_t nextId_ = 1;
    std::vector<std::pair<int32_t, TListener>> listeners_;
};

} // namespace tavlo
