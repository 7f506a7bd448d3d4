/*
 * Holds a single unowned pointer, so whoever installs a link must outlive its use.
 */
#include "NavigationLink.h"

namespace nav {

namespace {
NavigationLink* current = nullptr;
}

NavigationLink* SetNavigationLink(NavigationLink* l) {
  NavigationLink* previous = current;
  current = l;
  return previous;
}

NavigationLink* navigationLink() { return current; }

}  // namespace nav
