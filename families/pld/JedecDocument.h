#pragma once
// The large JEDEC window as the CPLD engines see it: the fuse map's text to
// program and verify from, the place a read puts its text (in one piece),
// and the line a verify failure shows. The window implements it; tests
// hold a text of their own. Plain C++.
#include <string>

#include "buffer/Jedec.h"
#include "families/common/Engine.h"

namespace pld {

class JedecDocument {
 public:
  virtual ~JedecDocument() = default;
  // The text; nullptr when there is no JEDEC window.
  virtual const buffer::JedecText* Text() const = 0;
  // Replaces the text (opening the window when there is none).
  virtual void SetText(buffer::JedecText text) = 0;
  // Selects text line n (from 1) for the user to see.
  virtual void SelectLine(int n) = 0;
  // The summary of a conversion, for the window's panel.
  virtual void ShowSummary(const std::string& caption) {}
};

// A text held in memory (tests, tools).
class JedecLines : public JedecDocument {
 public:
  explicit JedecLines(buffer::JedecText text = {}) : text_(std::move(text)) {}
  const buffer::JedecText* Text() const override { return &text_; }
  void SetText(buffer::JedecText text) override {
    text_ = std::move(text);
    ++sets;
  }
  void SelectLine(int n) override { selected = n; }
  void ShowSummary(const std::string& caption) override { summary = caption; }

  int sets = 0;       // SetText calls
  int selected = 0;   // the last line selected
  std::string summary;

 private:
  buffer::JedecText text_;
};

// An engine whose operations work on the JEDEC window's text.
class CpldEngine : public family::Engine {
 public:
  // A map in the large JEDEC window: what a write takes from it the
  // engines ask in CheckInput.
  family::Needs NeedsOf(family::OpId, const family::Job&) const override { return {}; }
  void SetDocument(JedecDocument* document) { document_ = document; }

 protected:
  JedecDocument* document_ = nullptr;
};

}  // namespace pld
