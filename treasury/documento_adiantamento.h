#pragma once
// The frame both advance screens build on (advances to suppliers, advances
// from customers): the date, the party with its name read on a transaction
// of its own, the advance and deposit accounts, the history and the value.
#include "treasury/documento_conta.h"

#include <memory>

class CampoCodigoRelatorio;
struct CadastroCodigo;

class TfrmDocumentoAdiantamento : public TfrmDocumentoConta {
    Q_OBJECT
public:
    TfrmDocumentoAdiantamento(const QString& nomeFormulario, const QString& titulo, const QString& tabela,
                              QWidget* parent);
    ~TfrmDocumentoAdiantamento() override;

    QLineEdit* edtdata = nullptr;
    CampoContaDocumento contaAdiantamento;
    CampoContaDocumento contaDeposito;
    QLineEdit* edthistorico = nullptr;
    QLineEdit* edtvalor = nullptr;

protected:
    // The date, then the party's code and name.
    CampoCodigoRelatorio* adicionarDataParte(const CadastroCodigo& cadastro, const QString& nome,
                                             const QString& rotulo, const QString& rotuloNome);
    // The two accounts, the history (at most 100 letters) and the value.
    void adicionarContasHistoricoValor(const QString& rotuloHistorico);
    void mostrarContasHistoricoValor(int contaAdiantamento, int contaDeposito, const QString& historico,
                                     double valor);
    std::unique_ptr<db::Transaction> trnomes_;
};
