// One column header of a list view in report view: its caption and width.
//
// Created by ListView::AddColumn and owned by the list view; a change
// notifies the list view's Changed() with Property::kColumns.
#pragma once

#include <string>

#include "platform/errors/Convert.h"

namespace mdg::controls {

class ListView;

class ColumnHeader {
 public:
  ColumnHeader(const ColumnHeader&) = delete;
  ColumnHeader& operator=(const ColumnHeader&) = delete;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Twips.
  Long Width() const { return width_; }
  void SetWidth(Long width);
  // 1-based position among the columns.
  int Index() const { return index_; }

 private:
  friend class ListView;
  ColumnHeader(ListView& owner, std::string text, Long width, int index)
      : owner_(&owner), text_(std::move(text)), width_(width), index_(index) {}

  ListView* owner_;
  std::string text_;
  Long width_;
  int index_;
};

}  // namespace mdg::controls
