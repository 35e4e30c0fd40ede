#pragma once
// The rules of a cost centre's lists: the average labour cost per hour
// computed from its employees, and the checks a line passes before it is
// stored.
#include <QList>
#include <QString>

struct LinhaFuncionarioCentro {
    double custoHora = 0;  // CUSTO_HORA_MENSAL
    double percentual = 0; // PERCENTUAL_CUSTO_HORA_MENSAL; 100 = full time
};

// The mean hourly cost of the full-time employees plus the borne shares
// (cost / 100 * percentage) of the others, rounded to two decimals; 0 without
// employees.
double CustoMedioMaoObra(const QList<LinhaFuncionarioCentro>& linhas);

namespace db {
class Transaction;
}
// Recomputes a centre's CUSTO_MEDIO_MAO_OBRA from its stored employee lines
// and stores it, in the caller's transaction (the cost-centre screen after
// each line, the hourly-cost update after each centre). Returns the value.
double AtualizarCustoMedioMaoObra(db::Transaction& tr, int empresa, int centro);

// The verdict on a line: stored, or refused with a message (empty: the line
// goes without one, as a line naming no row does).
struct VerificacaoLinhaCentro {
    bool aceita = true;
    QString mensagem;
};

VerificacaoLinhaCentro VerificarLinhaFuncionario(bool funcionarioExiste, double custoHora, double percentual);
VerificacaoLinhaCentro VerificarLinhaPlanoContas(bool contaExiste, double percentual);

struct LinhaCentroAuxiliar {
    bool centroExiste = false;
    bool auxiliar = false;   // the centre's TIPO is "Auxiliar"
    bool proprio = false;    // it is the owning centre itself
    bool repetido = false;   // another line of the owning centre names it
    double percentual = 0;
};
VerificacaoLinhaCentro VerificarLinhaCentroAuxiliar(const LinhaCentroAuxiliar& linha);

inline const QString MensagemCentroSomenteAuxiliar =
    QStringLiteral("Só é Permitido Informar Centro de Custo do Tipo Auxiliar");
