#pragma once
// "Ficha Funcionário" of the print hub: one employee's registration data,
// documents, job, pay and allowances, on the text printer through
// "docs/ficha_funcionario.kvp" (35 values, with copies) or as the graphic
// sheet qr_funcionario.
#include "printing/layouts_financeiros.h"

#include <QStringList>
#include <QVariantMap>

class QWidget;

// The employee's row with the descriptions of its postal code, department,
// position, schedule and bank; empty when there is no such employee.
QVariantMap LinhaFichaFuncionario(int empresa, int funcionario);

// The 35 template values, in order.
QStringList ValoresFichaFuncionario(const QVariantMap& linha);

// An allowance flag on the graphic sheet: empty when unset, "(  )" for "1"
// (no), "(X)" for any other value.
QString MarcaAdicional(const QVariant& flag);

// qr_funcionario, A4 portrait, one band.
class LayoutFichaFuncionario : public LayoutDocumento {
public:
    LayoutFichaFuncionario(const QVariantMap& linha, const QString& instituicao);
};

// The employee NumeroDocumento of EmpresaAtual to the destination asked.
// False when nothing was output.
bool ImprimirFichaFuncionario(QWidget* dono);

// Told when the employee or application to print is not on file.
inline const QString MensagemFichaInexistente =
    QStringLiteral("Ficha do Funcionário a imprimir não informado ou inexistente. Verifique...");
