// The records of composed hidden functors and containers.
#include "Data/Profunctor/FreeTraversing.hpp"

namespace data::profunctor::traversing {
namespace {
// fmap under two layers: the inner map at every element of the outer value.
Opaque fmapBoth(const FunctorRecord& outer, std::shared_ptr<const FunctorRecord> inner, const std::function<Opaque(Opaque)>& k, const Opaque& v) {
  return outer.fmap([k, inner = std::move(inner)](const Opaque& e) { return inner->fmap(k, e); }, v);
}
// Every element of the outer value is an inner value.
class ComposedFunctor final : public FunctorRecord {
 public:
  ComposedFunctor(std::shared_ptr<const FunctorRecord> outer, std::shared_ptr<const FunctorRecord> inner)
      : outer_(std::move(outer)), inner_(std::move(inner)) {}
  Opaque fmap(const std::function<Opaque(Opaque)>& k, const Opaque& v) const override {
    return fmapBoth(*outer_, inner_, k, v);
  }

 private:
  std::shared_ptr<const FunctorRecord> outer_, inner_;
};
// The outer container's elements in its order, each inner one's in turn.
class ComposedContainer final : public ContainerRecord {
 public:
  ComposedContainer(std::shared_ptr<const ContainerRecord> outer, std::shared_ptr<const ContainerRecord> inner)
      : outer_(std::move(outer)), inner_(std::move(inner)) {}
  Opaque fmap(const std::function<Opaque(Opaque)>& k, const Opaque& v) const override {
    return fmapBoth(*outer_, inner_, k, v);
  }
  OpaqueBazaar traverseBazaar(const std::function<OpaqueBazaar(Opaque)>& k, const Opaque& v) const override {
    return outer_->traverseBazaar([&k, this](const Opaque& e) { return inner_->traverseBazaar(k, e); }, v);
  }

 private:
  std::shared_ptr<const ContainerRecord> outer_, inner_;
};
}  // namespace

std::shared_ptr<const FunctorRecord> composeFunctors(std::shared_ptr<const FunctorRecord> outer, std::shared_ptr<const FunctorRecord> inner) {
  return std::make_shared<const ComposedFunctor>(std::move(outer), std::move(inner));
}
std::shared_ptr<const ContainerRecord> composeContainers(std::shared_ptr<const ContainerRecord> outer, std::shared_ptr<const ContainerRecord> inner) {
  return std::make_shared<const ComposedContainer>(std::move(outer), std::move(inner));
}
}  // namespace data::profunctor::traversing
