// The line-by-line backend on pipes: which rows a wait writes, and how lines are taken apart.
#include "plain/plain.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>

#include "encoding/charset.hpp"
#include "screen/canvas.hpp"

namespace {

using textscreen::Canvas;
using textscreen::Key;
using textscreen::KeyKind;
using textscreen::Plain;

class PlainBackend : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(in_.data()), 0);
    ASSERT_EQ(pipe(out_.data()), 0);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]})
      if (fd >= 0) close(fd);
  }

  Plain& make(Plain::Style style = {}) {
    plain_.emplace(in_[0], out_[1], encoding::Charset::Utf8, std::move(style));
    plain_->watch(canvas_);
    return *plain_;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end_input() {
    close(in_[1]);
    in_[1] = -1;
  }
  void draw(int col, int row, const std::string& sjis, std::uint8_t colour = textscreen::kNormal) {
    canvas_.write(col, row, sjis, colour);
    plain_->drew(row);
  }
  std::string written() {
    std::string s;
    std::array<char, 4096> buf{};
    for (ssize_t n; (n = read(out_[0], buf.data(), buf.size())) > 0;)
      s.append(buf.data(), static_cast<std::size_t>(n));
    return s;
  }
  Key key() { return plain_->read_key(canvas_, 0, 1); }

  std::array<int, 2> in_{-1, -1};
  std::array<int, 2> out_{-1, -1};
  Canvas canvas_;
  std::optional<Plain> plain_;
};

TEST_F(PlainBackend, WaitWritesRowsTopToBottomAndTextOverTextAsWhatChanged) {
  Plain& p = make();
  draw(0, 7, "   later row   ");
  draw(0, 5, "1.9881");
  draw(5, 5, "over it");             // the earlier text stands on its own line
  draw(0, 6, std::string(20, ' '));  // blank rows are left out
  draw(0, 2, "top");
  draw(0, 2, "top");  // drawn again the same: once
  type("\n");
  end_input();
  EXPECT_EQ(key().kind, KeyKind::Enter);
  EXPECT_EQ(written(), "top\n1.9881\nover it\nlater row\n");
  // Nothing drawn since: the next wait writes nothing, and the input's end is told.
  EXPECT_EQ(key().kind, KeyKind::Closed);
  EXPECT_EQ(written(), "");
  EXPECT_TRUE(p.input_ended());
}

TEST_F(PlainBackend, HighlightAndBellOnlyAsTheStyleSays) {
  Plain& p = make({"<", ">", true});
  draw(0, 3, "1.4");
  draw(0, 4, "1.96", textscreen::kHighlight);
  p.bell(canvas_);
  p.refuse(canvas_);
  p.refuse(canvas_);  // one bell for the refusals of a wait
  end_input();
  EXPECT_EQ(key().kind, KeyKind::Closed);
  EXPECT_EQ(written(), "\a\a1.4\n<1.96>\n");
}

TEST_F(PlainBackend, CrLfCutBetweenTwoReadsEndsTheLineOnce) {
  make();
  type("1\r");
  EXPECT_EQ(key(), (Key{KeyKind::Text, U'1'}));
  type("\n2");
  end_input();
  EXPECT_EQ(key().kind, KeyKind::Enter);
  EXPECT_EQ(key(), (Key{KeyKind::Text, U'2'}));
  EXPECT_EQ(key().kind, KeyKind::Enter);  // the last line, without its newline
  EXPECT_EQ(key().kind, KeyKind::Closed);
}

TEST_F(PlainBackend, AnswerIsTheFirstKeyOfALineTheRestDropped) {
  Plain& p = make();
  type("12");
  EXPECT_EQ(key(), (Key{KeyKind::Text, U'1'}));  // a line begun: its rest goes too
  // More than a pipe holds: written beside the reading.
  std::thread rest([this] {
    type("3\n9" + std::string(200000, 'x') + "\n5\n");
    end_input();
  });
  EXPECT_EQ(p.read_answer(canvas_, 0, 23), (Key{KeyKind::Text, U'9'}));
  EXPECT_EQ(key(), (Key{KeyKind::Text, U'5'}));
  rest.join();
}

TEST_F(PlainBackend, HelpPageIsWrittenAndLeftAtOnce) {
  make();
  Canvas page;
  page.write(0, 10, "help", textscreen::kHighlight);
  EXPECT_EQ(plain_->read_key_without_cursor(page, 0, 10).kind,
            KeyKind::Other);  // no input read for it
  type("\n");
  EXPECT_EQ(key().kind, KeyKind::Enter);
  EXPECT_EQ(written(), "help\n");
}

}  // namespace
