#pragma once
// One material structure given to every material of one group and subgroup,
// in a single set-based change, after the user confirms the number of
// materials it changes.
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

enum class CampoAcertoEstrutura { Grupo, Subgrupo, Estrutura };

struct RecusaAcertoEstrutura {
    QString mensagem;
    CampoAcertoEstrutura campo;
};

struct ResultadoAcertoEstrutura {
    std::optional<RecusaAcertoEstrutura> recusa;
    bool confirmado = false;
    int alterados = 0;
};

// The group and subgroup as typed ("0" + the text; not a number: none), the
// structure as its mask gives it. Checks the group, the pair, the structure
// and its kind in that order; then counts the materials (TIPO_MATERIA_PRIMA
// "2") whose GRUPO_MATERIAL and SUBGRUPO_MATERIAL hold the pair, asks
// `confirmar` with the question naming that number and changes them all in
// the caller's transaction (not committed here).
ResultadoAcertoEstrutura AcertarEstruturaMateriais(db::Transaction& tr, const QString& grupo, const QString& subgrupo,
                                                   const QString& estrutura,
                                                   const std::function<bool(const QString& pergunta)>& confirmar);
// The code of a group or subgroup field (0 when empty or not a number).
int CodigoCampoAcertoEstrutura(const QString& texto);
