#pragma once
// The registration screens of the fiscal tables and what they share: the
// "Inativo" box, new-row defaults, long descriptions in a memo.
#include "frames/cadastro_base.h"

#include <QVariantMap>

// Registers the registration screens of the fiscal tables with the form opener.
void RegistrarCadastrosFiscais();

// Behaviour of a description memo.
struct ComportamentoMemo {
    bool maiusculoAoDigitar = false; // letters turn upper case as they are typed
    bool enterAvanca = false;        // Enter moves on at once (no line breaks typed)
};

class TfrmCadastroFiscal : public TfrmCadastroBase {
    Q_OBJECT
public:
    TfrmCadastroFiscal(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro declaracao,
                       QWidget* parent = nullptr);

    ui::DataCheckBox* cbinativo = nullptr;

protected:
    // The "Inativo" box ("2" ticked, "1" cleared); new rows are active.
    void adicionarInativo();
    // A column's value on every new row.
    void padrao(const QString& coluna, const QVariant& valor) { padroes_.insert(coluna, valor); }
    // A memo whose text is stored upper case (accents included) and shown so
    // when it is left; the caret goes to the end of the text on entering it.
    ui::DataMemo* adicionarMemoMaiusculo(const QString& rotulo, const QString& coluna, ComportamentoMemo comportamento);

    void valoresPadrao(db::RecordSet& registro) override;
    // The reference fits the history's column whatever the description's length.
    QString referenciaLog(const QVariant& codigo) const override;

private:
    QVariantMap padroes_;
};

// A text code with a long description in a memo and the "Inativo" box
// (legal framework codes, fiscal benefits): a code not on file is a new row
// in state 2, the transaction is committed retaining.
DeclaracaoCadastro DeclaracaoCadastroTextoLongo(const QString& tabela, const QString& classeConsulta,
                                                const QString& indiceNome, int tamanhoCodigo);
// An integer code, a description and the "Inativo" box, shared by all companies.
DeclaracaoCadastro DeclaracaoCadastroGlobal(const QString& tabela, const QString& rotuloDescricao,
                                            const QString& classeConsulta, const QString& indiceNome);
