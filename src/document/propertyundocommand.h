/*
 * Wraps one property change of one object as an undo command that calls a member setter with the
 * old or new value. The old value is read through the getter when the command is built, so it must
 * be built before the setter runs. Commands with the same id other than -1 on the same object
 * merge: the first old value is kept and the latest new value and text are taken. pushOrSet is the
 * entry point: it builds the command through newCommand and pushes it, or calls the setter
 * directly when there is no stack.
 */
#pragma once

#include "undostack.h"

#include <type_traits>

// One command for one property of one object.
template <class Object, class Value, class Setter, class Getter>
class PropertyUndoCommand : public UndoCommand
{
public:
    PropertyUndoCommand(const QString& text, Object* object, const Value& value,
                        Setter setter, Getter getter, int id)
        : UndoCommand(text), m_object(object), m_oldValue((object->*getter)()),
          m_newValue(value), m_setter(setter), m_getter(getter), m_id(id)
    {
    }

    void undo() override { (m_object->*m_setter)(m_oldValue); }
    void redo() override { (m_object->*m_setter)(m_newValue); }
    int id() const override { return m_id; }

    bool mergeWith(const QUndoCommand* other) override
    {
        // An id of -1 opts out of merging; otherwise a run of edits to one object undoes in one
        // step, back to the first old value.
        if (m_id == -1 || other->id() != m_id)
            return false;
        auto command = dynamic_cast<const PropertyUndoCommand*>(other);
        if (!command || command->m_object != m_object)
            return false;
        m_newValue = command->m_newValue;
        UndoCommand::setText(command->text());
        return true;
    }

private:
    Object* m_object;
    Value m_oldValue;
    Value m_newValue;
    Setter m_setter;
    Getter m_getter;
    int m_id;
};

// The value type is the getter's, so a literal of another type converts.
template <class Object, class Getter>
using PropertyValue = std::decay_t<std::invoke_result_t<Getter, Object*>>;

template <class Object, class Setter, class Getter>
UndoCommand* newCommand(const QString& text, Object* object,
                        const PropertyValue<Object, Getter>& value, Setter setter, Getter getter,
                        int id)
{
    return new PropertyUndoCommand<Object, PropertyValue<Object, Getter>, Setter, Getter>(
        text, object, value, setter, getter, id);
}

// With a stack, records the change as a command; without one (template
// previews), applies it at once.
template <class Object, class Setter, class Getter>
void pushOrSet(UndoStack* stack, const QString& text, Object* object,
               const PropertyValue<Object, Getter>& value, Setter setter, Getter getter, int id)
{
    if (stack)
        stack->push(newCommand(text, object, value, setter, getter, id));
    else
        (object->*setter)(value);
}
