package org.quinnet_lab.pelmora.solvers.orvane.api;

/**
 * A terminator whose terminate() the solver polls through the native
 * director. The Java object owns the director and is held weakly by it.
 */
public class Terminator {
  private long swigCPtr;
  private boolean swigCMemOwn;
  /** Calls of swigDirectorDisconnect, for the tests. */
  public int disconnects = 0;

  public Terminator() {
    swigCPtr = OrvaneNativeJNI.new_Terminator();
    swigCMemOwn = true;
    OrvaneNativeJNI.Terminator_director_connect(this, swigCPtr, true, true);
  }

  public long handle() {
    return swigCPtr;
  }

  public boolean terminate() {
    return OrvaneNativeJNI.Terminator_terminate(swigCPtr, this);
  }

  @SuppressWarnings("deprecation")
  @Override
  protected void finalize() {
    delete();
  }

  public synchronized void delete() {
    if (swigCPtr != 0) {
      if (swigCMemOwn) {
        swigCMemOwn = false;
        OrvaneNativeJNI.delete_Terminator(swigCPtr);
      }
      swigCPtr = 0;
    }
  }

  protected void swigDirectorDisconnect() {
    ++disconnects;
    swigCMemOwn = false;
    delete();
  }

  /** Who keeps whom alive: true lets the Java object be collected. */
  public void swigTakeOwnership(boolean take) {
    OrvaneNativeJNI.Terminator_change_ownership(this, swigCPtr, take);
  }
}
