#!/usr/bin/env python3
"""Tests of reference_names.py: which declarations of a header are public names, and which
backticked spans of a reference document a name."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_names as rn  # noqa: E402

HEADER = r'''
#pragma once
#ifndef LIB_T_HPP
#define LIB_T_HPP
#define LIB_MACRO(x) (x)
#define LIB_DETAIL_HELPER 1
#define LIB_TEMP 2
#undef LIB_TEMP
// struct CommentedOut {};
/* int blockCommented(); */
namespace other { struct Forward; template <class T> struct Fwd2; }
namespace lib {
using namespace std;
const char* s = "struct InString {}; int fake(";
template <class TParam, int NParam = 3>
  requires Cond<TParam> && (NParam > 2)
struct Good : Base<TParam> { int member; void method(int param) { int local = 1; } };
template <class U> requires requires(U u) { u.x(); } void constrained(U u) { int inner; }
template <class U> void trailing(U u) requires requires { typename U::t; } { int inner2; }
inline int fn(int argName, double other = 1.0) { struct LocalType {}; auto lam = [](int y) { int z; }; return 0; }
int declared(int q);
inline constexpr auto obj = [](auto x) { return x; };
inline constexpr struct Niebloid { int operator()(int) const; } niebloid{};
enum Colour { Red, Green = 2, Blue };
enum class Scoped { A, B };
template <class T> concept Concept = requires(T t) { t.f(); };
template <class T> using Alias = T*;
using other::Reexported;
typedef int Typedefed;
template <> struct Good<int, 4> { int x; };
int Good<int>::member2 = 0;
void ns2::outOfLine() {}
struct Helper;  // not public
int privateThing = 0;  // not public
namespace detail { int hidden; }
namespace { int anon; }
namespace sub_internal { int hidden2; }
LIB_MACRO(foo)
constexpr int arr[3] = {1, 2, 3};
std::function<void(int)> fnobj{[](int w) {}};
int operator+(Good<int>, Good<int>);
template <class T> auto tr(T t) -> decltype(t.g()) { return t.g(); }
extern "C" { int cfunc(void); }
extern "C" int cfunc2(void);
struct other::Forward { int y; };
char c = 'x'; long big = 1'000'000;
const std::string raw = R"x(struct RawStr { })x";
int _underscored;
template <class T> Good(T) -> Good<T>;
OTHER_LIBRARY_MACRO(x);
}
namespace lib::Internal::more { int hidden3; }
#endif
'''

EXPECTED = {
    "LIB_MACRO", "Fwd2", "s", "Good", "constrained", "trailing", "fn", "declared", "obj",
    "Niebloid", "niebloid", "Colour", "Red", "Green", "Blue", "Scoped", "Concept", "Alias",
    "Reexported", "Typedefed", "arr", "fnobj", "tr", "cfunc", "cfunc2", "c", "big", "raw",
}

# other::Forward is declared by the library "own" (so the forward declaration in "lib" is not
# lib's name); other::Fwd2 is declared nowhere else and stays lib's.
OWN_HEADER = "namespace other { struct Forward { int y; }; }\n"


class Tree:
    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        libs = sorted({path.split("/")[0] for path in files if not path.startswith("docs/")})
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write("".join("add_subdirectory(%s)\n" % lib for lib in libs))
        os.makedirs(os.path.join(root, "docs"))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        self.root = root


class TreeCase(unittest.TestCase):
    def tree(self, files):
        tree = Tree(files)
        self.addCleanup(tree.dir.cleanup)
        return tree


class PublicNames(TreeCase):
    def test_declarations(self):
        tree = self.tree({"lib/src/Lib.hpp": HEADER, "own/src/Own.hpp": OWN_HEADER})
        names = rn.public_names(tree.root, ["lib", "own"])
        self.assertEqual({nm.name for nm in names["lib"]}, EXPECTED)
        self.assertEqual({nm.name for nm in names["own"]}, {"Forward"})


class DocumentedNames(TreeCase):
    def test_spans(self):
        ref = ("| `M::insert(k, v, m)` | `alone` | `Tpl<A>` | `ns::inner::leaf` | `obj.method` |\n"
               "| `spaced name` | `plain&` | not `` in_double_ticks(`` x |\n"
               "outside backticks: bare\n"
               "```cpp\nauto r = fenced(1);\n```\n")
        tree = self.tree({"docs/x-reference.md": ref, "docs/guide-x.md": "`guideonly`"})
        got = rn.documented_names(tree.root)
        for name in ("insert", "M", "alone", "Tpl", "ns", "inner", "leaf", "method", "spaced",
                     "in_double_ticks", "fenced"):
            self.assertIn(name, got)
        for name in ("plain", "bare", "guideonly", "x"):
            self.assertNotIn(name, got)


class Status(TreeCase):
    def run_main(self, tree, *args):
        import contextlib
        import io
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = rn.main(["--root", tree.root] + list(args))
        return rc, out.getvalue()

    def test_missing_reference_fails_only_when_required(self):
        tree = self.tree({"a/src/A.hpp": "namespace a { int f(); }\n",
                     "b/src/B.hpp": "namespace b { int g(); }\n",
                     "docs/a-reference.md": "`a::f()`\n"})
        rc, out = self.run_main(tree)
        self.assertEqual(rc, 0, out)
        self.assertIn("b: no reference", out)
        rc, out = self.run_main(tree, "--require-all")
        self.assertEqual(rc, 1, out)

    def test_undocumented_name_fails(self):
        tree = self.tree({"a/src/A.hpp": "namespace a { int f(); int g(); }\n",
                     "docs/a-reference.md": "`a::f()`\n"})
        rc, out = self.run_main(tree)
        self.assertEqual(rc, 1)
        self.assertIn("g ", out)


if __name__ == "__main__":
    unittest.main()
