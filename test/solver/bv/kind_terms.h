/*
 * Supplies one small, well-sorted term for a requested node kind, so that tests can loop over the
 * kinds. The constructor creates the sorts and named constants once, and mk() combines them with
 * the operand order and indices that the kind needs. Terms from one object therefore share
 * operands, except where mk() creates a new constant or bound variable. A kind without a case ends
 * in an exception.
 */
#ifndef VEXA_TEST_SOLVER_BV_KIND_TERMS_H_INCLUDED
#define VEXA_TEST_SOLVER_BV_KIND_TERMS_H_INCLUDED

#include <stdexcept>

#include "bv/bitvector.h"
#include "fp/rounding_mode.h"
#include "node/kind.h"
#include "node/node.h"
#include "node/node_manager.h"

namespace vexa::test {

/**
 * One well-sorted representative term per kind, over fresh constants:
 * Booleans p, q; 8-bit x, y; floating-point f, g, h (3-bit exponent, 5-bit
 * significand); rounding mode rm; an array a from 8 to 8 bits and a
 * function fun from 8 to 8 bits.
 */
class KindTerms {
 public:
  // Members are initialized in the order of their declaration, so bv8 exists before the array and
  // function sorts that use it, and the sorts exist before the constants.
  explicit KindTerms(NodeManager &nm)
      : nm(nm),
        bool_t(nm.mk_bool_type()),
        bv8(nm.mk_bv_type(8)),
        fp_t(nm.mk_fp_type(3, 5)),
        rm_t(nm.mk_rm_type()),
        arr_t(nm.mk_array_type(bv8, bv8)),
        fun_t(nm.mk_fun_type({bv8, bv8})),
        p(nm.mk_const(bool_t, "p")),
        q(nm.mk_const(bool_t, "q")),
        x(nm.mk_const(bv8, "x")),
        y(nm.mk_const(bv8, "y")),
        f(nm.mk_const(fp_t, "f")),
        g(nm.mk_const(fp_t, "g")),
        h(nm.mk_const(fp_t, "h")),
        rm(nm.mk_const(rm_t, "rm")),
        a(nm.mk_const(arr_t, "a")),
        fun(nm.mk_const(fun_t, "fun")) {}

  Node mk(node::Kind kind) {
    using node::Kind;
    // There is no default case, so compilers that check enum switches can warn about a kind that
    // is not handled.
    switch (kind) {
      case Kind::NULL_NODE:
        // The null node has no sort or operands, so it does not come from the manager.
        return Node();
      case Kind::CONSTANT:
        return nm.mk_const(bv8);
      case Kind::VALUE:
        return nm.mk_value(BitVector::from_ui(8, 42));
      case Kind::VARIABLE:
        return nm.mk_var(bv8);

      case Kind::NOT:
        return nm.mk_node(kind, {p});
      case Kind::AND:
      case Kind::IMPLIES:
      case Kind::OR:
      case Kind::XOR:
        return nm.mk_node(kind, {p, q});
      case Kind::DISTINCT:
      case Kind::EQUAL:
        // Both operands are bit-vectors; a test that needs equality over another sort has to build
        // it itself.
        return nm.mk_node(kind, {x, y});
      case Kind::ITE:
        return nm.mk_node(kind, {p, x, y});

      case Kind::AM_ABSTRACT:
      case Kind::BV_DEC:
      case Kind::BV_INC:
      case Kind::BV_NEG:
      case Kind::BV_NEGO:
      case Kind::BV_NOT:
      case Kind::BV_REDAND:
      case Kind::BV_REDOR:
      case Kind::BV_REDXOR:
        return nm.mk_node(kind, {x});
      case Kind::BV_EXTRACT:
        // Bits 5 down to 2 lie within the 8 bits of x and give a 4-bit result.
        return nm.mk_node(kind, {x}, {5, 2});
      case Kind::BV_REPEAT:
      case Kind::BV_ROLI:
      case Kind::BV_RORI:
      case Kind::BV_SIGN_EXTEND:
      case Kind::BV_ZERO_EXTEND:
        // The single index 2 fits each of these: repeating gives 16 bits, extending gives 10, and
        // rotating keeps 8.
        return nm.mk_node(kind, {x}, {2});
      case Kind::BV_ADD:
      case Kind::BV_AND:
      case Kind::BV_ASHR:
      case Kind::BV_COMP:
      case Kind::BV_CONCAT:
      case Kind::BV_MUL:
      case Kind::BV_NAND:
      case Kind::BV_NOR:
      case Kind::BV_OR:
      case Kind::BV_ROL:
      case Kind::BV_ROR:
      case Kind::BV_SADDO:
      case Kind::BV_SDIV:
      case Kind::BV_SDIVO:
      case Kind::BV_SGE:
      case Kind::BV_SGT:
      case Kind::BV_SHL:
      case Kind::BV_SHR:
      case Kind::BV_SLE:
      case Kind::BV_SLT:
      case Kind::BV_SMOD:
      case Kind::BV_SMULO:
      case Kind::BV_SREM:
      case Kind::BV_SSUBO:
      case Kind::BV_SUB:
      case Kind::BV_UADDO:
      case Kind::BV_UDIV:
      case Kind::BV_UGE:
      case Kind::BV_UGT:
      case Kind::BV_ULE:
      case Kind::BV_ULT:
      case Kind::BV_UMULO:
      case Kind::BV_UREM:
      case Kind::BV_USUBO:
      case Kind::BV_XNOR:
      case Kind::BV_XOR:
        // Equal widths suit all of these; concatenation would also accept different ones and
        // yields 8 + 8 = 16 bits.
        return nm.mk_node(kind, {x, y});

      case Kind::FP_ABS:
      case Kind::FP_IS_INF:
      case Kind::FP_IS_NAN:
      case Kind::FP_IS_NEG:
      case Kind::FP_IS_NORMAL:
      case Kind::FP_IS_POS:
      case Kind::FP_IS_SUBNORMAL:
      case Kind::FP_IS_ZERO:
      case Kind::FP_NEG:
      case Kind::FP_SYMFPU_EXP:
      case Kind::FP_SYMFPU_INF:
      case Kind::FP_SYMFPU_NAN:
      case Kind::FP_SYMFPU_SIG:
      case Kind::FP_SYMFPU_SIGN:
      case Kind::FP_SYMFPU_ZERO:
        return nm.mk_node(kind, {f});
      case Kind::FP_EQUAL:
      case Kind::FP_GEQ:
      case Kind::FP_GT:
      case Kind::FP_LEQ:
      case Kind::FP_LT:
      case Kind::FP_MAX:
      case Kind::FP_MIN:
      case Kind::FP_REM:
        return nm.mk_node(kind, {f, g});
      case Kind::FP_RTI:
      case Kind::FP_SQRT:
        // The rounding mode comes first, ahead of the floating-point operands.
        return nm.mk_node(kind, {rm, f});
      case Kind::FP_ADD:
      case Kind::FP_DIV:
      case Kind::FP_MUL:
      case Kind::FP_SUB:
        return nm.mk_node(kind, {rm, f, g});
      case Kind::FP_FMA:
        return nm.mk_node(kind, {rm, f, g, h});
      case Kind::FP_FP:
        // Sign, exponent and significand fields of 1, 3 and 4 bits. The sort's 5-bit significand
        // counts the hidden bit, which is not stored, so the result has the same format as f.
        return nm.mk_node(
            kind, {nm.mk_const(nm.mk_bv_type(1)), nm.mk_const(nm.mk_bv_type(3)),
                   nm.mk_const(nm.mk_bv_type(4))});
      case Kind::FP_TO_FP_FROM_BV:
        // Reinterprets the bits of x, so there is no rounding mode and the format must match its
        // width: 3 + 5 = 8.
        return nm.mk_node(kind, {x}, {3, 5});
      case Kind::FP_TO_FP_FROM_FP:
        // The target format (4, 6) differs from the (3, 5) of f, so the term is a real change of
        // format.
        return nm.mk_node(kind, {rm, f}, {4, 6});
      case Kind::FP_TO_FP_FROM_SBV:
      case Kind::FP_TO_FP_FROM_UBV:
        // Here x is converted as an integer, which may need rounding; its width does not have to
        // match the format.
        return nm.mk_node(kind, {rm, x}, {3, 5});
      case Kind::FP_TO_SBV:
      case Kind::FP_TO_UBV:
        // The index 6 is the width of the resulting bit-vector.
        return nm.mk_node(kind, {rm, f}, {6});

      case Kind::CONST_ARRAY:
        // The array sort is passed along because the element y does not determine the index sort.
        return nm.mk_const_array(arr_t, y);
      case Kind::SELECT:
        return nm.mk_node(kind, {a, x});
      case Kind::STORE:
        return nm.mk_node(kind, {a, x, y});
      case Kind::EXISTS:
      case Kind::FORALL: {
        // A new variable is bound on each call, while x stays free in the Boolean body v < x.
        Node v = nm.mk_var(bv8);
        return nm.mk_node(kind, {v, nm.mk_node(Kind::BV_ULT, {v, x})});
      }
      case Kind::APPLY:
        return nm.mk_node(kind, {fun, x});
      case Kind::LAMBDA: {
        // The body has 8 bits, so the lambda maps 8 to 8 bits, like fun.
        Node v = nm.mk_var(bv8);
        return nm.mk_node(kind, {v, nm.mk_node(Kind::BV_ADD, {v, x})});
      }
    }
    // Reached for values with no case above; throwing keeps a caller from going on with a
    // meaningless node.
    throw std::logic_error("no representative term for this kind");
  }

  // Held by reference, so the manager must outlive this object.
  NodeManager &nm;
  Type bool_t, bv8, fp_t, rm_t, arr_t, fun_t;
  Node p, q, x, y, f, g, h, rm, a, fun;
};

}  // namespace vexa::test

#endif
