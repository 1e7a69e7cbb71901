#pragma once
#include <memory>
#include <vector>

// A copy of a list of windows or views to walk while the handlers the walk runs change the list, or
// walk again from inside it (a loading screen runs a frame of the UI from a window's handler). Every
// frame walks each window and group so: the copies' room is kept and handed to the next walk instead of
// being allocated for each.
template <typename item_t> class ui_walk_copy_t {
public:
    ui_walk_copy_t() : items_(take_room()) {}
    ui_walk_copy_t(const ui_walk_copy_t&) = delete;
    ui_walk_copy_t& operator=(const ui_walk_copy_t&) = delete;
    ~ui_walk_copy_t()
    {
        items_->clear();
        rooms().push_back(std::move(items_));
    }

    // The copy, empty at first, for the walk to fill.
    std::vector<item_t>& items() { return *items_; }
    typename std::vector<item_t>::const_iterator begin() const { return items_->cbegin(); }
    typename std::vector<item_t>::const_iterator end() const { return items_->cend(); }

private:
    static std::vector<std::unique_ptr<std::vector<item_t>>>& rooms()
    {
        static std::vector<std::unique_ptr<std::vector<item_t>>> kept;
        return kept;
    }
    static std::unique_ptr<std::vector<item_t>> take_room()
    {
        std::vector<std::unique_ptr<std::vector<item_t>>>& kept = rooms();
        if (kept.empty())
            return std::make_unique<std::vector<item_t>>();
        std::unique_ptr<std::vector<item_t>> room = std::move(kept.back());
        kept.pop_back();
        return room;
    }

    std::unique_ptr<std::vector<item_t>> items_;
};
