#pragma once

// One hold of a counted module for the lifetime of the object, given back also when an
// exception passes; a failed opening holds nothing and gives nothing back. Each module's
// `Trzymanie` is this with its own entry routines.
class TrzymanieModulu {
 public:
  TrzymanieModulu(bool otwarty, bool (*zwolnij)()) : otwarty_(otwarty), zwolnij_(zwolnij) {}
  ~TrzymanieModulu() {
    if (otwarty_) zwolnij_();
  }
  TrzymanieModulu(const TrzymanieModulu&) = delete;
  TrzymanieModulu& operator=(const TrzymanieModulu&) = delete;
  // The opening succeeded: the module is there for the holder.
  bool Otwarty() const { return otwarty_; }

 private:
  bool otwarty_;
  bool (*zwolnij_)();
};
