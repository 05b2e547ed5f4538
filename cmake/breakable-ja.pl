#!/usr/bin/perl
# Prepares a Japanese man page for groff 1.22, which knows no line breaking rules for
# Japanese: it sees a run of it as one word, and puts a space wherever two source lines
# join. So a break point (\:) goes after each full-width character that may end a line, and
# a text line that ends in Japanese joins the next text line without a space (\c), except the
# tag of a .TP item, which must stay apart from the item's text.
# Comments and the title line are left as they are.
use strict;
use warnings;
use utf8;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';
my $wide = qr/[\p{Han}\p{Hiragana}\p{Katakana}\x{3000}-\x{303F}\x{FF00}-\x{FFEF}ー〜…]/;
my @lines = <STDIN>;
for my $i (0 .. $#lines) {
  my $line = $lines[$i];
  my $text = $line !~ /^\./;
  my $tag = $i > 0 && $lines[$i - 1] =~ /^\.TP\b/;
  if ($line !~ /^\.(\\"|TH )/) {
    # Not after an opening bracket, which must not end a line, nor before closing brackets and
    # punctuation, which must not start one.
    $line =~ s/((?![（「『【［])$wide)(?=[^\n」）、。：ー])/$1\\:/g;
    # groff's Japanese rules (ja.tmac, which man loads for a page under ja/) let a line break
    # between an opening bracket and a kanji after it; an empty \& between them stops that.
    $line =~ s/([（「])(?=(?:\\f[BIR])?[^\x00-\x7F])/$1\\&/g;
    # A hyphen is a break point to groff; one inside a name (Ctrl-A, EUC-JP) is not.
    $line =~ s/(?<=[A-Za-z])-(?=[A-Za-z0-9])/\\-/g;
  }
  my $next_is_text = $i < $#lines && $lines[$i + 1] !~ /^\./;
  $line =~ s/($wide)\n\z/$1\\c\n/ if $text && !$tag && $next_is_text;
  print $line;
}
