/*
 * Leads a program through a visit by waiting for each place's marker text before sending the key
 * that belongs there. Nearly every step goes through at, which searches the received text from
 * key_at_, the point where the last key was pressed, while expect searches from matched_. Steps
 * return an AssertionResult, so a sequence can stop at the first place that never showed.
 */
#include "support/visit_driver.h"

#include <algorithm>

#include "support/expect_text.h"

namespace kram::test {
namespace {

// The last value marks a menu, where at also waits for name_.
const VisitDriver::Place kPawKey{"the \"PAW A KEY!\" prompt", "PAW A KEY!", false};
const VisitDriver::Place kStreet{"the street", "eturn to Streets", true};
const VisitDriver::Place kShop{"the shop", "ell item", true};
const VisitDriver::Place kSaleList{"the sale list", "for sale", true};
const VisitDriver::Place kWantedList{"the wanted list", "wanted", true};

testing::AssertionResult never_showed(std::string_view text, VisitDriver::Wait wait) {
  return testing::AssertionFailure() << "never showed " << testing::PrintToString(std::string(text))
                                     << " within " << wait.count() << " ms";
}

}  // namespace

bool VisitDriver::wait_for(std::size_t& from, std::string_view text, Wait timeout) {
  return expect_text(*received_, from, text, timeout, read_more_);
}

testing::AssertionResult VisitDriver::expect(std::string_view text) {
  return expect(text, wait_);
}

testing::AssertionResult VisitDriver::expect(std::string_view text, Wait timeout) {
  if (!wait_for(matched_, text, timeout)) return never_showed(text, timeout);
  return testing::AssertionSuccess();
}

void VisitDriver::press(std::string_view keys) {
  // Noted before sending, so the answer lies after this point however soon it comes.
  key_at_ = received_->size();
  send_(keys);
}

testing::AssertionResult VisitDriver::at(const Place& place, char key) {
  // Starting from the last key rather than matched_ lets at find a marker that an expect has
  // already gone past.
  std::size_t from = key_at_;
  if (!wait_for(from, place.marker, wait_)) {
    return testing::AssertionFailure()
           << "at " << place.what << ": " << never_showed(place.marker, wait_).message();
  }
  // The key is held back until the name has shown after the marker; an empty name_ skips this
  // wait.
  if (place.menu && !name_.empty() && !wait_for(from, name_, wait_)) {
    return testing::AssertionFailure()
           << "at " << place.what << ": " << never_showed(name_, wait_).message();
  }
  // Keeps matched_ from going back: if an expect reached 400 and the marker ended at 250, it stays
  // at 400.
  matched_ = std::max(matched_, from);
  press(std::string_view(&key, 1));
  return testing::AssertionSuccess();
}

testing::AssertionResult VisitDriver::pass_title(char key) {
  return at(kPawKey, key);
}

// Waits for the same marker as pass_title; a prompt already answered is not taken for a new one,
// because the search begins at the last key.
testing::AssertionResult VisitDriver::paw_key(char key) {
  return at(kPawKey, key);
}

testing::AssertionResult VisitDriver::enter_shop(char key) {
  return at(kStreet, key);
}

testing::AssertionResult VisitDriver::leave_street(char key) {
  return at(kStreet, key);
}

testing::AssertionResult VisitDriver::open_sale_list(char key) {
  // Remembered for choose, which waits for the marker of the list opened last.
  list_ = &kSaleList;
  return at(kShop, key);
}

testing::AssertionResult VisitDriver::open_wanted_list(char key) {
  list_ = &kWantedList;
  return at(kShop, key);
}

testing::AssertionResult VisitDriver::leave_shop(char key) {
  return at(kShop, key);
}

testing::AssertionResult VisitDriver::choose(char key) {
  if (!list_) return testing::AssertionFailure() << "no item list was opened to choose " << key;
  return at(*list_, key);
}

testing::AssertionResult VisitDriver::buy(char key) {
  testing::AssertionResult done = open_sale_list();
  // The item key is sent only if the list could be opened; otherwise that failure is returned.
  if (done) done = choose(key);
  return done;
}

testing::AssertionResult VisitDriver::sell(char key) {
  testing::AssertionResult done = open_wanted_list();
  if (done) done = choose(key);
  return done;
}

// Each step runs only if the one before succeeded, so the failure returned names the first place
// missed. The paw_key after each trade must come before the next shop key.
testing::AssertionResult VisitDriver::trade_visit() {
  testing::AssertionResult done = pass_title();
  if (done) done = enter_shop();
  if (done) done = buy('A');
  if (done) done = paw_key();
  if (done) done = sell('A');
  if (done) done = paw_key();
  if (done) done = leave_shop();
  return done;
}

}  // namespace kram::test
