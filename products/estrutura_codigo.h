#pragma once
// Structure codes of products and materials: "##.##.##.###", four groups of
// two, two, two and three digits, one per level, stored with the dots and
// with blanks in the positions left empty ("01.02.  .   " is a level-2 node).
// The tree is read from the codes themselves: no link between nodes is kept.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Characters of a full code: 12, dots at positions 3, 6 and 9.
inline constexpr int TamanhoCodigoEstrutura = 12;

// The stored form of a typed code: digits fill the groups from the left
// ("010203" -> "01.02.03.   "); a text with dots keeps each group where the
// user put it ("01.02" -> "01.02.  .   "). Characters beyond a group are
// dropped; an empty text gives an empty code.
QString CodigoEstruturaArmazenado(const QString& digitado);

// The level of a code: the last group that holds anything (0 for none).
int NivelEstrutura(const QString& codigo);

// The stored codes of the nodes whose descriptions make the full
// description, top first: level 1 always, levels 2 and 3 when their group is
// filled, and the code itself when its last group is filled.
QStringList NosDescricaoEstrutura(const QString& codigo);

// The nodes above a code (its ancestors), top first, without the code itself.
QStringList AncestraisEstrutura(const QString& codigo);

// The start every code below this node shares ("01." for 01.__.__.___);
// empty for a node of the last level, which has none below it.
QString PrefixoDescendentesEstrutura(const QString& codigo);

// "A / B / C / D": each node's description found by `descricao`, levels 1 to 3
// each followed by " / ", the last level without; a node not found adds nothing.
QString DescricaoCompletaEstrutura(const QString& codigo,
                                   const std::function<std::optional<QString>(const QString&)>& descricao);
