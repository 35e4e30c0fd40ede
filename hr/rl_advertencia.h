#pragma once
// The warning letter: one page naming the company, the employee and his
// work card, the reason (a company setting, the unexcused absence by
// default) with the day of the occurrence, the warning's remark when it has
// one, and the lines for the signatures of the employee and two witnesses.
#include "printing/ficha_cadastro.h"

// The reason printed when the company has set none; [DATA] stands for the
// day of the occurrence.
inline const QString MotivoAdvertenciaPadrao = QStringLiteral(
    "Por  ter  faltado  no  dia  [DATA]  sem  justificativa.  Gerando  atrasos  na programação  de  trabalho  "
    "daquele  setor.");

// The reason with the day put in (dd/mm/yyyy); an empty setting gives the default.
QString MotivoAdvertencia(const QString& configurado, const QDate& ocorrencia);

class CartaAdvertencia : public FichaCadastro {
public:
    // The warning numero of the company.
    CartaAdvertencia(int empresa, int numero);
};
