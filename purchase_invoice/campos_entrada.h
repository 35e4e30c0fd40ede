#pragma once
// Field rules the entry screens share (the purchase entry and the entry
// internal control): the supplier's CNPJ/CPF as typed, the "Dias" and
// "Vencto" columns of a due-date grid, and the document number typed again
// unseen before a close.
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DadosGradeDetalhe;
class QWidget;

// The supplier's CNPJ/CPF typed: the number in its mask (empty when nothing
// was typed). A wrong count or wrong check digits refuse the text
// (ui::refuseInput) unless the user is leaving the document (saindo).
QString CnpjCpfFornecedorDigitado(const QString& texto, bool saindo);

// The text rules of "Dias" and "Vencto" on the rows of a due-date grid
// (EMISSAO, DIAS, VENCIMENTO): days give the due date from the issue date,
// a due date gives the days. recusarVencimento is asked for the due date
// that days typed give; true empties it.
void RegrasDiasVencimentoEntrada(DadosGradeDetalhe& linhas,
                                 std::function<bool(const QDate& vencimento)> recusarVencimento);

// The document number asked again while its field and caption are hidden;
// none when the prompt was left. The screen's caption is the active one again.
std::optional<QString> RedigitarNumeroNotaFiscal(QWidget* campoNota, const QString& tituloTela);
