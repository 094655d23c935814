#ifndef VEXA_UTIL_REF_HANDLE_H_INCLUDED
#define VEXA_UTIL_REF_HANDLE_H_INCLUDED

namespace vexa::util {

/**
 * One (non-atomic) reference on a record that counts its own references:
 * `Data` has inc_ref() and dec_ref(), and dec_ref() hands the record to its
 * owner once the count drops to zero. The null handle holds nothing.
 *
 * The members are instantiated where a handle is copied or dropped, so
 * `Data` need only be complete there.
 */
template <class Data>
class RefHandle {
 public:
  RefHandle() = default;
  /** Takes one reference. */
  explicit RefHandle(Data *data) : d_ptr(data) {
    if (d_ptr) {
      d_ptr->inc_ref();
    }
  }
  RefHandle(const RefHandle &other) : RefHandle(other.d_ptr) {}
  RefHandle(RefHandle &&other) noexcept : d_ptr(other.d_ptr) {
    other.d_ptr = nullptr;
  }
  ~RefHandle() {
    if (d_ptr) {
      d_ptr->dec_ref();
    }
  }

  RefHandle &operator=(const RefHandle &other) {
    // New reference first: dropping the old one may free `other`.
    Data *old = d_ptr;
    d_ptr = other.d_ptr;
    if (d_ptr) {
      d_ptr->inc_ref();
    }
    if (old) {
      old->dec_ref();
    }
    return *this;
  }
  RefHandle &operator=(RefHandle &&other) noexcept {
    if (this != &other) {
      // Take over before dropping: `other` may live inside the old record.
      Data *old = d_ptr;
      d_ptr = other.d_ptr;
      other.d_ptr = nullptr;
      if (old) {
        old->dec_ref();
      }
    }
    return *this;
  }

  Data *get() const { return d_ptr; }
  Data *operator->() const { return d_ptr; }
  explicit operator bool() const { return d_ptr != nullptr; }

  /**
   * Empties the handle without dropping its reference, for owners that free
   * records iteratively (or all at once) and settle the counts themselves.
   */
  Data *release() {
    Data *res = d_ptr;
    d_ptr = nullptr;
    return res;
  }

  friend bool operator==(const RefHandle &a, const RefHandle &b) {
    return a.d_ptr == b.d_ptr;
  }
  friend bool operator!=(const RefHandle &a, const RefHandle &b) {
    return a.d_ptr != b.d_ptr;
  }

 private:
  Data *d_ptr = nullptr;
};

}  // namespace vexa::util

#endif
