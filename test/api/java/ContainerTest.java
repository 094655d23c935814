import static org.quinnet_lab.pelmora.solvers.orvane.api.OrvaneNativeJNI.*;

/** The vector families, the term map and its iterator. */
public class ContainerTest {
  static final Class<?> NPE = NullPointerException.class;
  static final Class<?> IOOBE = IndexOutOfBoundsException.class;
  static final Class<?> IAE = IllegalArgumentException.class;
  static final String RANGE = "vector index out of range";

  static long tm;
  static long a;
  static long b;

  static int[] ints(long v) {
    int[] res = new int[Vector_Int_doSize(v, null)];
    for (int i = 0; i < res.length; ++i) {
      res[i] = Vector_Int_doGet(v, null, i);
    }
    return res;
  }

  static void intVectors() {
    long v = new_Vector_Int__SWIG_2(3, 7);
    Vector_Int_doAdd__SWIG_1(v, null, 3, 9);  // index = size appends
    Check.eq("[7, 7, 7, 9]", java.util.Arrays.toString(ints(v)), "insert at size");
    Check.raises(IOOBE, RANGE, () -> Vector_Int_doAdd__SWIG_1(v, null, 5, 1), "insert past size");
    Check.eq(4, Vector_Int_doSize(v, null), "unchanged after failed insert");
    Check.eq(7, Vector_Int_doSet(v, null, 0, 1), "set returns the old value");
    Check.eq(9, Vector_Int_doRemove(v, null, 3), "remove returns the value");
    Vector_Int_doRemoveRange(v, null, 1, 1);
    Check.eq(3, Vector_Int_doSize(v, null), "empty range removes nothing");
    Check.raises(IOOBE, RANGE, () -> Vector_Int_doRemoveRange(v, null, 2, 1), "from > to");
    Check.raises(IOOBE, RANGE, () -> Vector_Int_doRemoveRange(v, null, 0, 4), "to > size");
    Vector_Int_doRemoveRange(v, null, 0, 2);
    Check.eq("[7]", java.util.Arrays.toString(ints(v)), "range removed");
    Check.raises(IOOBE, "vector reserve size must be positive",
        () -> Vector_Int_doReserve(v, null, -1), "negative reserve");
    Vector_Int_doReserve(v, null, 100);
    Check.ok(Vector_Int_doCapacity(v, null) >= 100, "capacity after reserve");
    Check.raises(IOOBE, "vector count must be positive", () -> new_Vector_Int__SWIG_2(-1, 0),
        "negative count");
    Vector_Int_clear(v, null);
    Check.ok(Vector_Int_isEmpty(v, null), "cleared");
    delete_Vector_Int(v);
  }

  static void stringVectors() {
    Check.raises(IOOBE, "vector count must be positive", () -> new_Vector_String__SWIG_2(-1, "x"),
        "negative count");
    Check.raises(NPE, "null string", () -> new_Vector_String__SWIG_2(-1, null),
        "null string checked before the count");
    long v = new_Vector_String__SWIG_2(2, "ab");
    Vector_String_doAdd__SWIG_0(v, null, "c d");
    Check.eq("c d", Vector_String_doGet(v, null, 2), "string element");
    Check.eq("ab", Vector_String_doSet(v, null, 0, "x"), "set returns the old text");
    Check.raises(NPE, "null string", () -> Vector_String_doAdd__SWIG_0(v, null, null), "null add");
    long w = new_Vector_String__SWIG_1(v, null);
    Vector_String_clear(v, null);
    Check.eq(3, Vector_String_doSize(w, null), "copy is deep");
    Check.raises(NPE, "std::vector< std::string > const & is null",
        () -> new_Vector_String__SWIG_1(0, null), "null copy source");
    delete_Vector_String(v);
    delete_Vector_String(w);
  }

  /** The handle families share their checks; a table of their texts. */
  static void handleVectors() {
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    long bool = TermManager_mk_bool_sort(tm, null);
    long inner = new_Vector_Term__SWIG_2(1, a, null);
    String[][] texts = {
      {"Vector_Term", "std::vector< orvane::Term >::value_type const & is null",
       "orvane::Term const & is null"},
      {"Vector_Sort", "std::vector< orvane::Sort >::value_type const & is null",
       "orvane::Sort const & is null"},
      {"Vector_Vector_Term",
       "std::vector< std::vector< orvane::Term > >::value_type const & is null",
       "std::vector< orvane::Term > const & is null"},
    };
    long[][] elems = {{a, b}, {bv8, bool}, {inner, new_Vector_Term__SWIG_0()}};
    for (int f = 0; f < 3; ++f) {
      final int fam = f;
      String name = texts[f][0];
      long e0 = elems[f][0];
      long e1 = elems[f][1];
      long v = newFilled(fam, 2, e0);
      Check.raises(NPE, texts[f][2], () -> newFilled(fam, 1, 0), name + " null fill");
      Check.raises(NPE, texts[f][1], () -> set(fam, v, 9, 0), name + " null before range in set");
      Check.raises(IOOBE, RANGE, () -> get(fam, v, -1), name + " get -1");
      Check.raises(IOOBE, RANGE, () -> get(fam, v, 2), name + " get at size");
      long g1 = get(fam, v, 0);
      long g2 = get(fam, v, 0);
      Check.ok(g1 != g2, name + " get gives an owned copy");
      long old = set(fam, v, 0, e1);
      long removed = remove(fam, v, 1);
      delete(fam, v);
      // The copies outlive the vector.
      Check.ok(same(fam, g1, e0) && same(fam, old, e0) && same(fam, removed, e0),
          name + " copies stay valid");
      for (long h : new long[] {g1, g2, old, removed}) {
        deleteElem(fam, h);
      }
    }
    delete_Vector_Term(inner);
    delete_Vector_Term(elems[2][1]);
    delete_Sort(bv8);
    delete_Sort(bool);
  }

  static long newFilled(int f, int n, long e) {
    return f == 0 ? new_Vector_Term__SWIG_2(n, e, null)
        : f == 1 ? new_Vector_Sort__SWIG_2(n, e, null)
        : new_Vector_Vector_Term__SWIG_2(n, e, null);
  }

  static long get(int f, long v, int i) {
    return f == 0 ? Vector_Term_doGet(v, null, i)
        : f == 1 ? Vector_Sort_doGet(v, null, i)
        : Vector_Vector_Term_doGet(v, null, i);
  }

  static long set(int f, long v, int i, long e) {
    return f == 0 ? Vector_Term_doSet(v, null, i, e, null)
        : f == 1 ? Vector_Sort_doSet(v, null, i, e, null)
        : Vector_Vector_Term_doSet(v, null, i, e, null);
  }

  static long remove(int f, long v, int i) {
    return f == 0 ? Vector_Term_doRemove(v, null, i)
        : f == 1 ? Vector_Sort_doRemove(v, null, i)
        : Vector_Vector_Term_doRemove(v, null, i);
  }

  static void delete(int f, long v) {
    if (f == 0) {
      delete_Vector_Term(v);
    } else if (f == 1) {
      delete_Vector_Sort(v);
    } else {
      delete_Vector_Vector_Term(v);
    }
  }

  static void deleteElem(int f, long h) {
    if (f == 0) {
      delete_Term(h);
    } else if (f == 1) {
      delete_Sort(h);
    } else {
      delete_Vector_Term(h);
    }
  }

  static boolean same(int f, long x, long y) {
    if (f == 0) {
      return Term_isEqual(x, null, y, null);
    }
    if (f == 1) {
      return Sort_isEqual(x, null, y, null);
    }
    return Vector_Term_doSize(x, null) == Vector_Term_doSize(y, null);
  }

  /** The natives every family shares, on each family: one sequence. */
  interface Family {
    long make();
    long copy(long v);
    long fill(int n, long e);
    boolean isEmpty(long v);
    void clear(long v);
    int capacity(long v);
    void reserve(long v, int n);
    int size(long v);
    void add(long v, long e);
    void insert(long v, int i, long e);
    void removeRange(long v, int from, int to);
    void delete(long v);
  }

  static void shared(String name, Family f, long e) {
    long v = f.make();
    Check.ok(f.isEmpty(v), name + " new is empty");
    f.add(v, e);
    f.insert(v, 0, e);
    f.insert(v, 2, e);
    Check.raises(IOOBE, RANGE, () -> f.insert(v, 4, e), name + " insert past size");
    Check.eq(3, f.size(v), name + " size");
    long w = f.copy(v);
    f.removeRange(v, 0, 2);
    Check.eq(1, f.size(v), name + " range removed");
    Check.eq(3, f.size(w), name + " copy unchanged");
    f.reserve(v, 50);
    Check.ok(f.capacity(v) >= 50, name + " reserve");
    f.clear(v);
    Check.ok(f.isEmpty(v) && f.size(f.fill(0, e)) == 0, name + " clear, count 0");
    f.delete(v);
    f.delete(w);
  }

  static void families() {
    long inner = new_Vector_Term__SWIG_0();
    shared("Vector_Term", new Family() {
      public long make() { return new_Vector_Term__SWIG_0(); }
      public long copy(long v) { return new_Vector_Term__SWIG_1(v, null); }
      public long fill(int n, long e) { return new_Vector_Term__SWIG_2(n, e, null); }
      public boolean isEmpty(long v) { return Vector_Term_isEmpty(v, null); }
      public void clear(long v) { Vector_Term_clear(v, null); }
      public int capacity(long v) { return Vector_Term_doCapacity(v, null); }
      public void reserve(long v, int n) { Vector_Term_doReserve(v, null, n); }
      public int size(long v) { return Vector_Term_doSize(v, null); }
      public void add(long v, long e) { Vector_Term_doAdd__SWIG_0(v, null, e, null); }
      public void insert(long v, int i, long e) { Vector_Term_doAdd__SWIG_1(v, null, i, e, null); }
      public void removeRange(long v, int a, int b) { Vector_Term_doRemoveRange(v, null, a, b); }
      public void delete(long v) { delete_Vector_Term(v); }
    }, a);
    shared("Vector_Vector_Term", new Family() {
      public long make() { return new_Vector_Vector_Term__SWIG_0(); }
      public long copy(long v) { return new_Vector_Vector_Term__SWIG_1(v, null); }
      public long fill(int n, long e) { return new_Vector_Vector_Term__SWIG_2(n, e, null); }
      public boolean isEmpty(long v) { return Vector_Vector_Term_isEmpty(v, null); }
      public void clear(long v) { Vector_Vector_Term_clear(v, null); }
      public int capacity(long v) { return Vector_Vector_Term_doCapacity(v, null); }
      public void reserve(long v, int n) { Vector_Vector_Term_doReserve(v, null, n); }
      public int size(long v) { return Vector_Vector_Term_doSize(v, null); }
      public void add(long v, long e) { Vector_Vector_Term_doAdd__SWIG_0(v, null, e, null); }
      public void insert(long v, int i, long e) { Vector_Vector_Term_doAdd__SWIG_1(v, null, i, e, null); }
      public void removeRange(long v, int a, int b) { Vector_Vector_Term_doRemoveRange(v, null, a, b); }
      public void delete(long v) { delete_Vector_Vector_Term(v); }
    }, inner);
    long bool = TermManager_mk_bool_sort(tm, null);
    shared("Vector_Sort", new Family() {
      public long make() { return new_Vector_Sort__SWIG_0(); }
      public long copy(long v) { return new_Vector_Sort__SWIG_1(v, null); }
      public long fill(int n, long e) { return new_Vector_Sort__SWIG_2(n, e, null); }
      public boolean isEmpty(long v) { return Vector_Sort_isEmpty(v, null); }
      public void clear(long v) { Vector_Sort_clear(v, null); }
      public int capacity(long v) { return Vector_Sort_doCapacity(v, null); }
      public void reserve(long v, int n) { Vector_Sort_doReserve(v, null, n); }
      public int size(long v) { return Vector_Sort_doSize(v, null); }
      public void add(long v, long e) { Vector_Sort_doAdd__SWIG_0(v, null, e, null); }
      public void insert(long v, int i, long e) { Vector_Sort_doAdd__SWIG_1(v, null, i, e, null); }
      public void removeRange(long v, int a, int b) { Vector_Sort_doRemoveRange(v, null, a, b); }
      public void delete(long v) { delete_Vector_Sort(v); }
    }, bool);
    shared("Vector_Int", new Family() {
      public long make() { return new_Vector_Int__SWIG_0(); }
      public long copy(long v) { return new_Vector_Int__SWIG_1(v, null); }
      public long fill(int n, long e) { return new_Vector_Int__SWIG_2(n, (int) e); }
      public boolean isEmpty(long v) { return Vector_Int_isEmpty(v, null); }
      public void clear(long v) { Vector_Int_clear(v, null); }
      public int capacity(long v) { return Vector_Int_doCapacity(v, null); }
      public void reserve(long v, int n) { Vector_Int_doReserve(v, null, n); }
      public int size(long v) { return Vector_Int_doSize(v, null); }
      public void add(long v, long e) { Vector_Int_doAdd__SWIG_0(v, null, (int) e); }
      public void insert(long v, int i, long e) { Vector_Int_doAdd__SWIG_1(v, null, i, (int) e); }
      public void removeRange(long v, int a, int b) { Vector_Int_doRemoveRange(v, null, a, b); }
      public void delete(long v) { delete_Vector_Int(v); }
    }, 5);
    shared("Vector_String", new Family() {
      public long make() { return new_Vector_String__SWIG_0(); }
      public long copy(long v) { return new_Vector_String__SWIG_1(v, null); }
      public long fill(int n, long e) { return new_Vector_String__SWIG_2(n, "s"); }
      public boolean isEmpty(long v) { return Vector_String_isEmpty(v, null); }
      public void clear(long v) { Vector_String_clear(v, null); }
      public int capacity(long v) { return Vector_String_doCapacity(v, null); }
      public void reserve(long v, int n) { Vector_String_doReserve(v, null, n); }
      public int size(long v) { return Vector_String_doSize(v, null); }
      public void add(long v, long e) { Vector_String_doAdd__SWIG_0(v, null, "s"); }
      public void insert(long v, int i, long e) { Vector_String_doAdd__SWIG_1(v, null, i, "s"); }
      public void removeRange(long v, int a, int b) { Vector_String_doRemoveRange(v, null, a, b); }
      public void delete(long v) { delete_Vector_String(v); }
    }, 0);
    long sv = new_Vector_String__SWIG_2(2, "x");
    Check.eq("x", Vector_String_doRemove(sv, null, 1), "string remove");
    delete_Vector_String(sv);
    delete_Vector_Term(inner);
    delete_Sort(bool);
  }

  static void maps() {
    long m = new_Map_TermTerm__SWIG_0();
    Map_TermTerm_putUnchecked(m, null, a, null, b, null);
    Map_TermTerm_putUnchecked(m, null, a, null, a, null);
    Check.eq(1, Map_TermTerm_sizeImpl(m, null), "put of an existing key keeps the size");
    long it = Map_TermTerm_find(m, null, a, null);
    long val = Map_TermTerm_Iterator_getValue(it, null);
    Check.ok(Term_isEqual(val, null, a, null), "put replaced the value");
    long end = Map_TermTerm_end(m, null);
    long missing = Map_TermTerm_find(m, null, b, null);
    Check.ok(!Map_TermTerm_Iterator_isNot(missing, null, end, null), "find of a missing key");
    Check.raises(NPE, "orvane::Term const & is null",
        () -> Map_TermTerm_containsImpl(m, null, 0, null), "null key");
    Check.raises(NPE, "orvane::Term const & is null",
        () -> Map_TermTerm_putUnchecked(m, null, a, null, 0, null), "null value");
    Check.raises(NPE, "orvane::Term const & is null",
        () -> Map_TermTerm_putUnchecked(m, null, 0, null, a, null), "null key in put");
    Check.eq(1, Map_TermTerm_sizeImpl(m, null), "failed puts add no entry");
    // A null term as key: its hash throws inside the native.
    long nullTerm = new_Term();
    Check.raises(IAE, "~expected non-null term",
        () -> Map_TermTerm_containsImpl(m, null, nullTerm, null), "hash of a null term");
    Check.raises(IAE, "~expected non-null term",
        () -> Map_TermTerm_putUnchecked(m, null, nullTerm, null, a, null), "put of a null term");
    // The end iterator has no entry.
    String atEnd = "iterator is at the end of the map";
    Check.raises(IOOBE, atEnd, () -> Map_TermTerm_Iterator_getKey(end, null), "key at end");
    Check.raises(IOOBE, atEnd, () -> Map_TermTerm_Iterator_getNextUnchecked(end, null), "next at end");
    Check.raises(IOOBE, atEnd, () -> Map_TermTerm_Iterator_setValue(end, null, a, null), "set at end");
    Check.raises(IOOBE, atEnd, () -> Map_TermTerm_removeUnchecked(m, null, end, null), "remove end");
    long other = new_Map_TermTerm__SWIG_1(m, null);
    Check.raises(IOOBE, "iterator of another map",
        () -> Map_TermTerm_removeUnchecked(other, null, it, null), "foreign iterator");
    Check.raises(NPE,
        "Attempt to dereference null std::unordered_map< orvane::Term,orvane::Term >::iterator const",
        () -> Map_TermTerm_removeUnchecked(m, null, 0, null), "null iterator");
    Map_TermTerm_Iterator_setValue(it, null, b, null);
    long key = Map_TermTerm_Iterator_getKey(it, null);
    long next = Map_TermTerm_Iterator_getNextUnchecked(it, null);
    Check.ok(!Map_TermTerm_Iterator_isNot(next, null, end, null), "one entry");
    Map_TermTerm_removeUnchecked(m, null, it, null);
    Check.ok(Map_TermTerm_isEmpty(m, null), "removed");
    Check.eq(1, Map_TermTerm_sizeImpl(other, null), "copy keeps its entry");
    long first = Map_TermTerm_begin(other, null);
    long firstKey = Map_TermTerm_Iterator_getKey(first, null);
    Check.ok(Term_isEqual(firstKey, null, a, null), "begin");
    delete_Term(firstKey);
    delete_Map_TermTerm_Iterator(first);
    Map_TermTerm_clear(other, null);
    Check.ok(Map_TermTerm_isEmpty(other, null), "map cleared");
    Check.ok(Term_isEqual(key, null, a, null), "key");
    for (long h : new long[] {it, end, missing, next}) {
      delete_Map_TermTerm_Iterator(h);
    }
    for (long h : new long[] {val, key, nullTerm}) {
      delete_Term(h);
    }
    delete_Map_TermTerm(m);
    delete_Map_TermTerm(other);
  }

  public static void main(String[] args) {
    tm = new_TermManager();
    long bv8 = TermManager_mk_bv_sort(tm, null, 8);
    a = TermManager_mk_const(tm, null, bv8, null, "a");
    b = TermManager_mk_const(tm, null, bv8, null, "b");
    intVectors();
    stringVectors();
    handleVectors();
    families();
    maps();
    delete_Term(a);
    delete_Term(b);
    delete_Sort(bv8);
    delete_TermManager(tm);
    Check.done();
  }
}
