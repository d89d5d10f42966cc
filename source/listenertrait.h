#pragma once
// TListenerTrait<T>: the base of every listener interface of the game: an
// object that the listened-to T tells of its changes (CProvinceListener,
// CStateListener). A listener is registered with the object it listens to
// and must unregister before it dies; the object owns no listener.

template <typename T>
class TListenerTrait
{
public:
  using TListened = T;

  virtual ~TListenerTrait() = default;
};
