#pragma once
// The screens that change data of an issued sales invoice without creating
// or deleting one: the invoice number of the working series (SerieDocumento,
// the company's invoice series when the screen opens) is the code, F7, F8
// and F9 step within that series, the invoice lookup may switch the series,
// and the history row names the invoice and its customer.
#include "frames/cadastro_base.h"

// The declaration of such a screen: the NOTA columns its save writes and
// those it only shows.
DeclaracaoCadastro DeclaracaoNotaEmitida(const QStringList& gravadas, const QStringList& mostradas);

class TelaNotaEmitida : public TfrmCadastroBase {
    Q_OBJECT
public:
    TelaNotaEmitida(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro declaracao,
                    QWidget* parent = nullptr);

    // The working series as a number ("0" put in front).
    static int SerieTrabalho();
    // A column of the invoice shown (empty when none is).
    QString textoNota(const QString& coluna) const;

protected:
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    // The save of an invoice in this status is refused: the message, what
    // was typed dropped, the focus on the number.
    void recusarStatus(const QString& status);
    // A read-only field showing a column.
    ui::DataLineEdit* adicionarMostrado(const QString& rotulo, const QString& coluna);
};
