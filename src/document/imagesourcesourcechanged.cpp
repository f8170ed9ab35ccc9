/*
 * Records one change of an image source's address as an undo step: undo sets the old address on
 * the target through _setSource, and redo sets the new one. Consecutive steps that share this
 * merge id and the same target fold into one.
 */
#include "imagesourcesourcechanged.h"
#include "imagesource.h"

#include <QObject>

ImageSourceSourceChanged::ImageSourceSourceChanged(ImageSource* target, const QUrl& oldUrl,
                                                   const QUrl& newUrl)
    : UndoCommand(QObject::tr("Changing image source address")), m_target(target),
      m_oldUrl(oldUrl), m_newUrl(newUrl)
{
}

void ImageSourceSourceChanged::undo()
{
    m_target->_setSource(m_oldUrl);
}

void ImageSourceSourceChanged::redo()
{
    m_target->_setSource(m_newUrl);
}

bool ImageSourceSourceChanged::mergeWith(const QUndoCommand* other)
{
    if (other->id() != MergeId)
        return false;
    auto command = static_cast<const ImageSourceSourceChanged*>(other);
    // A step for another image source is not folded in, so each source keeps its own history.
    if (command->m_target != m_target)
        return false;
    // The step keeps its text; one undo returns to the first old address.
    m_newUrl = command->m_newUrl;
    return true;
}
