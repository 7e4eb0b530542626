#include "chat/stitch.h"

#include <algorithm>
#include <set>

#include "chat/classify.h"
#include "chat/lines.h"

namespace tolvenry::chat {

namespace {

// Alignment scores: an identical line counts more than a nearly equal one, so that among the
// offsets of a run of look-alike weekday rows the true one wins.
constexpr int kExact = 2, kNear = 1, kMismatch = -2, kGap = -2;
// An overlap must show at least this score (two identical lines, or more near ones).
constexpr int kMinOverlap = 4;

std::size_t editDistance(U32View a, U32View b, std::size_t bound) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0], best = i;
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
      best = std::min(best, row[j]);
    }
    if (best > bound) return bound + 1;
  }
  return row[b.size()];
}

// 2 identical, 1 nearly equal, 0 different (on cleaned lines).
int likeness(U32View a, U32View b) {
  if (a == b) return 2;
  const std::size_t lo = std::min(a.size(), b.size()), hi = std::max(a.size(), b.size());
  if (lo < 3) return 0;
  const std::size_t bound = std::max<std::size_t>(1, hi * 3 / 10);
  if (hi - lo > bound) return 0;
  return editDistance(a, b, bound) <= bound ? 1 : 0;
}

// Weekday rows repeat from comment to comment ("一）O早 O晚" in every other one), so they
// cannot tell where two screenshots meet; every other line (a name, a timestamp, a date line,
// a header) is telling, and an overlap must hold at least one telling line read alike or
// nearly so.
bool telling(U32View key) { return classify(key, std::nullopt, 2027).kind != Kind::Row; }

struct Chain {
  std::vector<JoinedLine> lines;
  std::vector<U32> keys;  // cleaned lines
  std::vector<std::size_t> shots;
  std::set<U32> keySet;
  void index() { keySet = std::set<U32>(keys.begin(), keys.end()); }
};

// Chains without a single line read alike cannot overlap: no alignment is tried.
bool shareALine(const Chain& a, const Chain& b) {
  for (const auto& k : a.keySet)
    if (b.keySet.count(k)) return true;
  return false;
}

struct Overlap {
  int score = 0;
  // Aligned pairs (index in the first chain, index in the second), in order.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::size_t restOfB = 0;  // where the second chain continues past the first one's end
  bool contained = false;   // the second chain lies wholly inside the first
};

// The best alignment of b's beginning with a's end (or of all of b inside a).
Overlap overlapOf(const Chain& a, const Chain& b) {
  if (!shareALine(a, b)) return Overlap{};
  const std::size_t n = a.keys.size(), m = b.keys.size();
  std::vector<int> S((n + 1) * (m + 1));
  std::vector<char> from((n + 1) * (m + 1), 0);  // 1 diagonal, 2 up (skip a), 3 left (skip b)
  std::vector<int> like((n + 1) * (m + 1), 0);
  auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t j = 1; j <= m; ++j) {
    S[at(0, j)] = S[at(0, j - 1)] + kGap;
    from[at(0, j)] = 3;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    S[at(i, 0)] = 0;  // a's lines before the overlap are free
    for (std::size_t j = 1; j <= m; ++j) {
      const int l = likeness(a.keys[i - 1], b.keys[j - 1]);
      like[at(i, j)] = l;
      int best = S[at(i - 1, j - 1)] + (l == 2 ? kExact : l == 1 ? kNear : kMismatch);
      char f = 1;
      if (S[at(i - 1, j)] + kGap > best) best = S[at(i - 1, j)] + kGap, f = 2;
      if (S[at(i, j - 1)] + kGap > best) best = S[at(i, j - 1)] + kGap, f = 3;
      S[at(i, j)] = best;
      from[at(i, j)] = f;
    }
  }
  Overlap best;
  std::size_t bi = 0, bj = 0;
  best.score = 0;
  for (std::size_t j = 1; j <= m; ++j)
    if (S[at(n, j)] > best.score) best.score = S[at(n, j)], bi = n, bj = j;
  for (std::size_t i = 1; i <= n; ++i)
    if (S[at(i, m)] > best.score) best.score = S[at(i, m)], bi = i, bj = m;
  if (best.score < kMinOverlap) return Overlap{};
  best.contained = bj == m;
  best.restOfB = bj;
  for (std::size_t i = bi, j = bj; i > 0 && j > 0;) {
    const char f = from[at(i, j)];
    if (f == 1) {
      best.pairs.emplace_back(i - 1, j - 1);  // the same line, read alike or not
      --i, --j;
    } else if (f == 2) {
      --i;
    } else {
      --j;
    }
  }
  std::reverse(best.pairs.begin(), best.pairs.end());
  const bool anchored = std::any_of(best.pairs.begin(), best.pairs.end(), [&](const auto& p) {
    return telling(a.keys[p.first]) && telling(b.keys[p.second]) && likeness(a.keys[p.first], b.keys[p.second]) > 0;
  });
  return anchored ? best : Overlap{};
}

// The reading kept where two screenshots differ: one that the parser can read wins over one
// it cannot, then one the recogniser was sure of, then the one farther from its screenshot's
// edge (lines at an edge are the ones most often misread); otherwise the earlier screenshot's.
bool prefer(U32View keepKey, const JoinedLine& keep, U32View otherKey, const JoinedLine& other) {
  const bool a = classify(keepKey, std::nullopt, 2027).kind != Kind::None;
  const bool b = classify(otherKey, std::nullopt, 2027).kind != Kind::None;
  if (a != b) return a;
  if (keep.doubtful != other.doubtful) return !keep.doubtful;
  return keep.edge >= other.edge;
}

void join(Chain& a, Chain&& b, const Overlap& o) {
  for (const auto& [i, j] : o.pairs) {
    if (a.keys[i] == b.keys[j]) {
      a.lines[i].doubtful = a.lines[i].doubtful && b.lines[j].doubtful;
      continue;
    }
    JoinedLine& line = a.lines[i];
    JoinedLine& other = b.lines[j];
    if (!prefer(a.keys[i], line, b.keys[j], other)) {
      std::swap(line.text, other.text);
      std::swap(a.keys[i], b.keys[j]);
      std::swap(line.doubtful, other.doubtful);
      std::swap(line.edge, other.edge);
      std::swap(line.shot, other.shot);
    }
    line.alternatives.push_back(other.text);
  }
  for (std::size_t j = o.restOfB; j < b.lines.size() && !o.contained; ++j) {
    a.lines.push_back(std::move(b.lines[j]));
    a.keys.push_back(std::move(b.keys[j]));
  }
  a.shots.insert(a.shots.end(), b.shots.begin(), b.shots.end());
  std::sort(a.shots.begin(), a.shots.end());
  a.index();
}

}  // namespace

bool sameLine(U32View a, U32View b) { return likeness(cleanLine(a), cleanLine(b)) > 0; }

std::vector<Thread> stitchShots(const std::vector<U32>& texts, const std::vector<std::vector<U32>>& doubtful) {
  std::vector<Chain> chains;
  for (std::size_t s = 0; s < texts.size(); ++s) {
    std::vector<U32> unsure;
    if (s < doubtful.size())
      for (const U32& d : doubtful[s]) unsure.push_back(cleanLine(d));
    Chain c;
    c.shots.push_back(s);
    U32View t = texts[s];
    for (std::size_t b = 0; b <= t.size();) {
      std::size_t e = t.find(U'\n', b);
      if (e == U32View::npos) e = t.size();
      U32 line = trim(t.substr(b, e - b));
      if (!line.empty()) {
        U32 key = cleanLine(line);
        const bool low = std::find(unsure.begin(), unsure.end(), key) != unsure.end();
        c.keys.push_back(std::move(key));
        c.lines.push_back(JoinedLine{std::move(line), s, {}, low, 0});
      }
      b = e + 1;
    }
    for (std::size_t k = 0; k < c.lines.size(); ++k) c.lines[k].edge = std::min(k, c.lines.size() - 1 - k);
    c.index();
    if (!c.lines.empty()) chains.push_back(std::move(c));
  }
  // Join the best-overlapping pair of chains until no pair overlaps. The overlaps of chains
  // that a join did not touch stay as they were.
  const std::size_t n = chains.size();
  std::vector<std::vector<Overlap>> over(n, std::vector<Overlap>(n));
  std::vector<bool> alive(n, true);
  for (std::size_t x = 0; x < n; ++x)
    for (std::size_t y = 0; y < n; ++y)
      if (x != y) over[x][y] = overlapOf(chains[x], chains[y]);
  for (;;) {
    int best = 0;
    std::size_t ba = 0, bb = 0;
    for (std::size_t x = 0; x < n; ++x)
      for (std::size_t y = 0; y < n; ++y)
        if (x != y && alive[x] && alive[y] && over[x][y].score > best) best = over[x][y].score, ba = x, bb = y;
    if (best < kMinOverlap) break;
    join(chains[ba], std::move(chains[bb]), over[ba][bb]);
    alive[bb] = false;
    for (std::size_t z = 0; z < n; ++z)
      if (z != ba && alive[z]) {
        over[ba][z] = overlapOf(chains[ba], chains[z]);
        over[z][ba] = overlapOf(chains[z], chains[ba]);
      }
  }
  std::vector<Chain> joined;
  for (std::size_t x = 0; x < n; ++x)
    if (alive[x]) joined.push_back(std::move(chains[x]));
  chains = std::move(joined);
  std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) { return a.shots[0] < b.shots[0]; });
  std::vector<Thread> out;
  for (auto& c : chains) out.push_back(Thread{std::move(c.lines), std::move(c.shots)});
  return out;
}

U32 threadText(const Thread& t) {
  U32 out;
  for (const auto& l : t.lines) {
    if (!out.empty()) out.push_back(U'\n');
    out += l.text;
  }
  return out;
}

}  // namespace tolvenry::chat
