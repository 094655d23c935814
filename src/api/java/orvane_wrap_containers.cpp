// Natives of the container proxies: five vector families with the same
// fifteen natives, the term map and its iterator. Every native runs in the
// handler: range errors become IndexOutOfBoundsException, and allocation and
// hashing errors (a null key) must not reach the VM either.

#include "api/java/orvane_wrap.h"

namespace {

using namespace vexa::java;

// Sent by check() for a bad index or range; the count and reserve natives raise their own texts.
const char *const VECTOR_RANGE = "vector index out of range";

/** Elements passed as Java ints. */
struct IntElem {
  using Value = int;
  using JOut = jint;
  static constexpr const char *type = "std::vector< int >";
  static constexpr const char *copy_null = "std::vector< int > const & is null";
  // The env parameter is unused here but kept so that Vec can call in, fill and out the same way
  // for each element type. An int has no null case, so these conversions cannot fail.
  static int in(JNIEnv *, jint v) { return v; }
  static int fill(JNIEnv *, jint v) { return v; }
  static jint out(JNIEnv *, int v) { return v; }
};

/** Elements passed as Java strings. */
struct StringElem {
  using Value = std::string;
  using JOut = jstring;
  static constexpr const char *type = "std::vector< std::string >";
  static constexpr const char *copy_null =
      "std::vector< std::string > const & is null";
  // Both conversions go through str_arg, so a null string raises before the vector is touched, and
  // the vector keeps its own copy of the bytes.
  static std::string in(JNIEnv *env, jstring s) { return str_arg(env, s); }
  static std::string fill(JNIEnv *env, jstring s) { return str_arg(env, s); }
  static jstring out(JNIEnv *env, const std::string &v) { return jstr(env, v); }
};

/** Elements passed as handles; results are new heap copies, owned by the
 * Java side: the address of an element inside the vector would dangle after
 * the vector's next change. */
template <class D, class T>
struct HandleElem {
  using Value = T;
  using JOut = jlong;
  // Returns a copy of the object behind the handle, so the vector never shares storage with the
  // Java proxy. The unnamed jobject is the proxy itself: it is not read, but as a JNI argument it
  // stays reachable during the call. The texts come from D, which is complete by the time these
  // bodies are instantiated.
  static T in(JNIEnv *env, jlong h, jobject) {
    return ref<T>(env, h, D::elem_null);
  }
  // Same conversion as in(), but with the null text for the fill value of the counted constructor,
  // which differs from the one for a single element.
  static T fill(JNIEnv *env, jlong h, jobject) {
    return ref<T>(env, h, D::fill_null);
  }
  static jlong out(JNIEnv *, const T &v) { return new_copy(T(v)); }
};

struct TermElem : HandleElem<TermElem, orvane::Term> {
  static constexpr const char *type = "std::vector< orvane::Term >";
  static constexpr const char *copy_null = NULL_TERMS;
  static constexpr const char *fill_null = NULL_TERM;
  static constexpr const char *elem_null =
      "std::vector< orvane::Term >::value_type const & is null";
};

// An element is itself a vector, so in() and out() copy the whole inner vector. Changing a vector
// obtained from doGet therefore leaves the outer one as it was until it is written back with
// doSet.
struct TermsElem : HandleElem<TermsElem, std::vector<orvane::Term>> {
  static constexpr const char *type =
      "std::vector< std::vector< orvane::Term > >";
  static constexpr const char *copy_null =
      "std::vector< std::vector< orvane::Term > > const & is null";
  static constexpr const char *fill_null = NULL_TERMS;
  static constexpr const char *elem_null =
      "std::vector< std::vector< orvane::Term > >::value_type const & is null";
};

struct SortElem : HandleElem<SortElem, orvane::Sort> {
  static constexpr const char *type = "std::vector< orvane::Sort >";
  static constexpr const char *copy_null =
      "std::vector< orvane::Sort > const & is null";
  static constexpr const char *fill_null = NULL_SORT;
  static constexpr const char *elem_null =
      "std::vector< orvane::Sort >::value_type const & is null";
};

// The natives of one vector family, written once over the element traits E. The parameter pack A
// stands for the JNI parameters of one element: one value for ints and strings, handle plus proxy
// for the others. Bodies run inside guard<true>, because raise() leaves them by throwing Pending,
// which guard turns into a zero result.
template <class E>
struct Vec {
  using V = std::vector<typename E::Value>;
  using JOut = typename E::JOut;

  static V &get(JNIEnv *env, jlong h) { return self<V>(env, h, E::type); }
  static jint size(const V &v) { return static_cast<jint>(v.size()); }
  // Does not return when ok is false, so the code after a call may rely on the range. The callers
  // index with operator[] and iterator arithmetic, which test nothing themselves.
  static void check(JNIEnv *env, bool ok) {
    if (!ok) {
      raise(env, JAVA_INDEX_OUT_OF_BOUNDS, VECTOR_RANGE);
    }
  }

  static jlong new0(JNIEnv *env) {
    return guard<true>(env, [] { return new_copy(V()); });
  }
  static jlong new1(JNIEnv *env, jlong other) {
    return guard<true>(
        env, [&] { return new_copy(V(ref<V>(env, other, E::copy_null))); });
  }
  // Builds count copies of one element: count 3 with element 7 gives [7, 7, 7], and count 0 gives
  // an empty vector.
  template <class... A>
  static jlong new2(JNIEnv *env, jint count, A... a) {
    return guard<true>(env, [&] {
      // The element is converted before the count is tested, so a null element is reported even
      // when the count is negative too.
      typename E::Value v = E::fill(env, a...);
      // Must precede the cast below, which would turn -1 into the largest size_t value.
      if (count < 0) {
        raise(env, JAVA_INDEX_OUT_OF_BOUNDS, "vector count must be positive");
      }
      // The parentheses matter: braces would select the initializer-list constructor for ints and
      // make a two-element vector out of count and value.
      return new_copy(V(static_cast<size_t>(count), v));
    });
  }
  static jboolean is_empty(JNIEnv *env, jlong h) {
    return guard<true>(env, [&] { return jbool(get(env, h).empty()); });
  }
  static void clear(JNIEnv *env, jlong h) {
    guard<true>(env, [&] { get(env, h).clear(); });
  }
  static jint capacity(JNIEnv *env, jlong h) {
    return guard<true>(env, [&] {
      // A capacity above the jint range makes checked_java_size throw std::out_of_range, which
      // guard<true> reports as IndexOutOfBoundsException rather than returning a truncated number.
      return checked_java_size(
          get(env, h).capacity(),
          "vector size is too large to fit into a Java int");
    });
  }
  static void reserve(JNIEnv *env, jlong h, jint n) {
    guard<true>(env, [&] {
      V &v = get(env, h);
      // Zero is accepted. A negative value has to stop here, since the cast to size_t would make
      // it a huge request.
      if (n < 0) {
        raise(env, JAVA_INDEX_OUT_OF_BOUNDS,
              "vector reserve size must be positive");
      }
      // Only ever grows the capacity; a value at or below the current capacity changes nothing,
      // and the size stays the same either way.
      v.reserve(static_cast<size_t>(n));
    });
  }
  static jint do_size(JNIEnv *env, jlong h) {
    return guard<true>(env, [&] {
      return checked_java_size(
          get(env, h).size(),
          "vector size is too large to fit into a Java int");
    });
  }
  template <class... A>
  static void add(JNIEnv *env, jlong h, A... a) {
    guard<true>(env, [&] {
      V &v = get(env, h);
      v.push_back(E::in(env, a...));
    });
  }
  template <class... A>
  static void insert(JNIEnv *env, jlong h, jint i, A... a) {
    guard<true>(env, [&] {
      V &v = get(env, h);
      // Converted into a local before the index test, so a null element is reported ahead of a bad
      // index and a failed conversion leaves the vector unchanged.
      typename E::Value e = E::in(env, a...);
      // The upper bound is inclusive, unlike in remove, at and set: inserting at i == size
      // appends. With [5, 6], index 2 is valid and index 3 raises.
      check(env, i >= 0 && i <= size(v));
      v.insert(v.begin() + i, std::move(e));
    });
  }
  static JOut remove(JNIEnv *env, jlong h, jint i) {
    return guard<true>(env, [&] {
      V &v = get(env, h);
      check(env, i >= 0 && i < size(v));
      // Copied out first because erase destroys or overwrites this slot when it shifts the later
      // elements down. Removing index 1 from [5, 6, 7] returns 6 and leaves [5, 7].
      typename E::Value old = v[i];
      v.erase(v.begin() + i);
      return E::out(env, old);
    });
  }
  static JOut at(JNIEnv *env, jlong h, jint i) {
    return guard<true>(env, [&] {
      V &v = get(env, h);
      check(env, i >= 0 && i < size(v));
      // For handle elements this is a new heap copy on each call, so two reads of the same index
      // yield two handles that have to be deleted separately.
      return E::out(env, v[i]);
    });
  }
  template <class... A>
  static JOut set(JNIEnv *env, jlong h, jint i, A... a) {
    return guard<true>(env, [&] {
      V &v = get(env, h);
      typename E::Value e = E::in(env, a...);
      check(env, i >= 0 && i < size(v));
      // The old element is converted before it is overwritten. The result is independent of the
      // slot, so the assignment below does not change what Java receives.
      JOut res = E::out(env, v[i]);
      v[i] = std::move(e);
      return res;
    });
  }
  static void remove_range(JNIEnv *env, jlong h, jint from, jint to) {
    guard<true>(env, [&] {
      V &v = get(env, h);
      // The three tests together bound both ends: from <= to <= size also keeps from within the
      // vector. An empty range such as 2, 2 passes and removes nothing.
      check(env, from >= 0 && from <= to && to <= size(v));
      // The range is half open: from 1 to 3 on [5, 6, 7, 8] removes 6 and 7 and leaves [5, 8].
      v.erase(v.begin() + from, v.begin() + to);
    });
  }
};

const char *const T_MAP = "std::unordered_map< orvane::Term,orvane::Term >";
const char *const T_MAP_IT =
    "std::unordered_map< orvane::Term,orvane::Term >::iterator";

TermMap &map_of(JNIEnv *env, jlong h) {
  return self<TermMap>(env, h, T_MAP);
}

TermMapIterator &iter_of(JNIEnv *env, jlong h) {
  return self<TermMapIterator>(env, h, T_MAP_IT);
}

/** The iterator's entry; the end has none. */
TermMap::iterator entry(JNIEnv *env, const TermMapIterator &it) {
  // Reading, advancing or erasing the end iterator is undefined, so natives that need an entry
  // come through here. The comparison itself needs a valid iterator whose map still exists.
  if (it.d_it == it.d_map->end()) {
    raise(env, JAVA_INDEX_OUT_OF_BOUNDS, "iterator is at the end of the map");
  }
  return it.d_it;
}

// Wraps a position in a new handle that the Java side must delete. It points to the map without
// owning it, so the map has to outlive it. As usual for unordered_map, erasing the entry or an
// insertion that rehashes makes the stored position invalid.
jlong new_iterator(TermMap &map, TermMap::iterator it) {
  return new_copy(TermMapIterator{&map, it});
}

}  // namespace

// Strips the parentheses of a macro argument: ORVANE_U (jlong e, jobject eo) becomes jlong e,
// jobject eo. This lets a parameter list with commas pass through ORVANE_VECTOR_NATIVES as a
// single argument.
#define ORVANE_U(...) __VA_ARGS__

// F: the escaped family name; E: its element traits; EP and EA: the JNI
// parameters of one element and their names, in parentheses.
#define ORVANE_VECTOR_NATIVES(F, E, EP, EA)                                    \
  ORVANE_JNI(jlong, new_1##F##_1_1SWIG_10)(JNIEnv * env, jclass) {             \
    return Vec<E>::new0(env);                                                  \
  }                                                                            \
  ORVANE_JNI(jlong, new_1##F##_1_1SWIG_11)                                     \
  (JNIEnv * env, jclass, jlong o, jobject) {                                   \
    return Vec<E>::new1(env, o);                                               \
  }                                                                            \
  ORVANE_JNI(jlong, new_1##F##_1_1SWIG_12)                                     \
  (JNIEnv * env, jclass, jint n, ORVANE_U EP) {                                \
    return Vec<E>::new2(env, n, ORVANE_U EA);                                  \
  }                                                                            \
  ORVANE_JNI(jboolean, F##_1isEmpty)(JNIEnv * env, jclass, jlong h, jobject) { \
    return Vec<E>::is_empty(env, h);                                           \
  }                                                                            \
  ORVANE_JNI(void, F##_1clear)(JNIEnv * env, jclass, jlong h, jobject) {       \
    Vec<E>::clear(env, h);                                                     \
  }                                                                            \
  ORVANE_JNI(jint, F##_1doCapacity)(JNIEnv * env, jclass, jlong h, jobject) {  \
    return Vec<E>::capacity(env, h);                                           \
  }                                                                            \
  ORVANE_JNI(void, F##_1doReserve)                                             \
  (JNIEnv * env, jclass, jlong h, jobject, jint n) {                           \
    Vec<E>::reserve(env, h, n);                                                \
  }                                                                            \
  ORVANE_JNI(jint, F##_1doSize)(JNIEnv * env, jclass, jlong h, jobject) {      \
    return Vec<E>::do_size(env, h);                                            \
  }                                                                            \
  ORVANE_JNI(void, F##_1doAdd_1_1SWIG_10)                                      \
  (JNIEnv * env, jclass, jlong h, jobject, ORVANE_U EP) {                      \
    Vec<E>::add(env, h, ORVANE_U EA);                                          \
  }                                                                            \
  ORVANE_JNI(void, F##_1doAdd_1_1SWIG_11)                                      \
  (JNIEnv * env, jclass, jlong h, jobject, jint i, ORVANE_U EP) {              \
    Vec<E>::insert(env, h, i, ORVANE_U EA);                                    \
  }                                                                            \
  ORVANE_JNI(E::JOut, F##_1doRemove)                                           \
  (JNIEnv * env, jclass, jlong h, jobject, jint i) {                           \
    return Vec<E>::remove(env, h, i);                                          \
  }                                                                            \
  ORVANE_JNI(E::JOut, F##_1doGet)                                              \
  (JNIEnv * env, jclass, jlong h, jobject, jint i) {                           \
    return Vec<E>::at(env, h, i);                                              \
  }                                                                            \
  ORVANE_JNI(E::JOut, F##_1doSet)                                              \
  (JNIEnv * env, jclass, jlong h, jobject, jint i, ORVANE_U EP) {              \
    return Vec<E>::set(env, h, i, ORVANE_U EA);                                \
  }                                                                            \
  ORVANE_JNI(void, F##_1doRemoveRange)                                         \
  (JNIEnv * env, jclass, jlong h, jobject, jint from, jint to) {               \
    Vec<E>::remove_range(env, h, from, to);                                    \
  }                                                                            \
  ORVANE_JNI(void, delete_1##F)(JNIEnv *, jclass, jlong h) {                   \
    delete_handle<Vec<E>::V>(h);                                               \
  }

// JNI writes an underscore of a Java name as _1, so new_1Vector_1Int_1_1SWIG_10 is the native
// new_Vector_Int__SWIG_0, and the endings 10, 11 and 12 mean overloads 0, 1 and 2. The family name
// must be given already escaped.
ORVANE_VECTOR_NATIVES(Vector_1Int, IntElem, (jint e), (e))
ORVANE_VECTOR_NATIVES(Vector_1String, StringElem, (jstring e), (e))
ORVANE_VECTOR_NATIVES(Vector_1Term, TermElem, (jlong e, jobject eo), (e, eo))
ORVANE_VECTOR_NATIVES(Vector_1Vector_1Term,
                      TermsElem,
                      (jlong e, jobject eo),
                      (e, eo))
ORVANE_VECTOR_NATIVES(Vector_1Sort, SortElem, (jlong e, jobject eo), (e, eo))

ORVANE_JNI(jlong, new_1Map_1TermTerm_1_1SWIG_10)(JNIEnv *env, jclass) {
  return guard<true>(env, [] { return new_copy(TermMap()); });
}

ORVANE_JNI(jlong, new_1Map_1TermTerm_1_1SWIG_11)
(JNIEnv *env, jclass, jlong o, jobject) {
  return guard<true>(
      env, [&] { return new_copy(TermMap(ref<TermMap>(env, o, NULL_MAP))); });
}

ORVANE_JNI(jboolean, Map_1TermTerm_1isEmpty)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] { return jbool(map_of(env, h).empty()); });
}

ORVANE_JNI(void, Map_1TermTerm_1clear)(JNIEnv *env, jclass, jlong h, jobject) {
  guard<true>(env, [&] { map_of(env, h).clear(); });
}

ORVANE_JNI(jint, Map_1TermTerm_1sizeImpl)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    return checked_java_size(map_of(env, h).size(),
                             "map size is too large to fit into a Java int");
  });
}

ORVANE_JNI(jboolean, Map_1TermTerm_1containsImpl)
(JNIEnv *env, jclass, jlong h, jobject, jlong k, jobject) {
  return guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    // Keys are unique in this map, so count yields 0 or 1.
    return jbool(m.count(ref<orvane::Term>(env, k, NULL_TERM)) > 0);
  });
}

ORVANE_JNI(jlong, Map_1TermTerm_1find)
(JNIEnv *env, jclass, jlong h, jobject, jlong k, jobject) {
  return guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    // A missing key is no error: the handle then holds the end position, which Java recognises by
    // comparing it with the result of end through isNot.
    return new_iterator(m, m.find(ref<orvane::Term>(env, k, NULL_TERM)));
  });
}

ORVANE_JNI(jlong, Map_1TermTerm_1begin)(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    return new_iterator(m, m.begin());
  });
}

ORVANE_JNI(jlong, Map_1TermTerm_1end)(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    return new_iterator(m, m.end());
  });
}

ORVANE_JNI(void, Map_1TermTerm_1putUnchecked)
(JNIEnv *env, jclass, jlong h, jobject, jlong k, jobject, jlong v, jobject) {
  guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    // Both handles are resolved before the map is touched. Were the value checked after m[key], a
    // null value would leave a new entry with a default Term behind.
    const orvane::Term &key = ref<orvane::Term>(env, k, NULL_TERM);
    const orvane::Term &value = ref<orvane::Term>(env, v, NULL_TERM);
    // An existing key keeps its entry and gets the new value; otherwise an entry is inserted
    // first, which may rehash the map.
    m[key] = value;
  });
}

ORVANE_JNI(void, Map_1TermTerm_1removeUnchecked)
(JNIEnv *env, jclass, jlong h, jobject, jlong i, jobject) {
  guard<true>(env, [&] {
    TermMap &m = map_of(env, h);
    auto &it =
        ref<TermMapIterator>(env, i,
                             "Attempt to dereference null std::unordered_map< "
                             "orvane::Term,orvane::Term >::iterator const");
    // Erasing through an iterator of a different map is undefined, so the recorded map pointer is
    // compared before the position is used.
    if (it.d_map != &m) {
      raise(env, JAVA_INDEX_OUT_OF_BOUNDS, "iterator of another map");
    }
    // entry() refuses the end position, which erase does not accept. Afterwards the handle refers
    // to a removed entry, so deleting it is the only use left.
    m.erase(entry(env, it));
  });
}

ORVANE_JNI(void, delete_1Map_1TermTerm)(JNIEnv *, jclass, jlong h) {
  delete_handle<TermMap>(h);
}

ORVANE_JNI(jlong, Map_1TermTerm_1Iterator_1getNextUnchecked)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    TermMapIterator &it = iter_of(env, h);
    // entry() runs before std::next, so the step cannot go past the end; from the last entry it
    // yields the end position. The result is a separate handle, and the one passed in keeps its
    // position.
    return new_iterator(*it.d_map, std::next(entry(env, it)));
  });
}

ORVANE_JNI(jboolean, Map_1TermTerm_1Iterator_1isNot)
(JNIEnv *env, jclass, jlong h, jobject, jlong o, jobject) {
  return guard<true>(env, [&] {
    TermMapIterator &it = iter_of(env, h);
    auto &other =
        ref<TermMapIterator>(env, o,
                             "Attempt to dereference null std::unordered_map< "
                             "orvane::Term,orvane::Term >::iterator");
    // The maps are compared first and short-circuit the rest, since comparing iterators of
    // different containers is undefined. Two end iterators of the same map give false, which is
    // what stops a Java loop.
    return jbool(it.d_map != other.d_map || it.d_it != other.d_it);
  });
}

ORVANE_JNI(jlong, Map_1TermTerm_1Iterator_1getKey)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    // Hands out a copy, so the key held by Java stays usable after the entry or the map is gone,
    // and the key inside the map cannot be altered through it.
    return new_copy(orvane::Term(entry(env, iter_of(env, h))->first));
  });
}

ORVANE_JNI(jlong, Map_1TermTerm_1Iterator_1getValue)
(JNIEnv *env, jclass, jlong h, jobject) {
  return guard<true>(env, [&] {
    return new_copy(orvane::Term(entry(env, iter_of(env, h))->second));
  });
}

ORVANE_JNI(void, Map_1TermTerm_1Iterator_1setValue)
(JNIEnv *env, jclass, jlong h, jobject, jlong v, jobject) {
  guard<true>(env, [&] {
    TermMapIterator &it = iter_of(env, h);
    // Resolved before entry(), so a null value is reported even if the iterator is at the end.
    const orvane::Term &value = ref<orvane::Term>(env, v, NULL_TERM);
    // Writes into the map itself. No entry is added, so nothing rehashes and other iterators stay
    // valid.
    entry(env, it)->second = value;
  });
}

ORVANE_JNI(void, delete_1Map_1TermTerm_1Iterator)(JNIEnv *, jclass, jlong h) {
  delete_handle<TermMapIterator>(h);
}
