#pragma once
// The frame of the treasury's money documents (transfers, unidentified
// deposits): a number field that steps through the company's documents and
// starts new ones, account fields with their description, lookup (F4) and
// register (F3), and the buttons "&Gravar", "&Excluir", "&Limpar", "&Sair".
// The document itself is stored by the money operations, never by the frame.
#include "frames/protocolo_pesquisa.h"
#include "platform/ui/screen.h"

#include <QDate>
#include <QMap>
#include <QString>


class QFormLayout;
class QHBoxLayout;
class CampoCodigoRelatorio;
struct CadastroCodigo;
namespace db {
class Transaction;
}
class QLineEdit;
class QPushButton;
class QToolButton;

// An account code typed with the account's description beside it.
struct CampoContaDocumento {
    QLineEdit* codigo = nullptr;
    QLineEdit* descricao = nullptr;
    int valor() const;
};

// The company's document of `tabela` (a program constant) next to `numero`
// by `comparacao` ("<", ">" or "<="), the nearest first; 0 when none.
int NumeroVizinhoDocumento(const QString& tabela, const QString& comparacao, bool decrescente, int numero);

class TfrmDocumentoConta : public ui::Screen {
    Q_OBJECT
public:
    // tabela: the document's table (program constant); porEmpresa: numbers
    // run within the company (false: over the whole table).
    TfrmDocumentoConta(const QString& nomeFormulario, const QString& titulo, const QString& tabela, bool porEmpresa,
                       QWidget* parent = nullptr);

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // 0 a stored document, 1 a new one numbered when saved, 2 a new one with
    // a typed number.
    int ModoDocumento = 1;

    int numeroDigitado() const;
    int proximoNumero() const;
    void limpar();
    void gravar();
    void excluir();
    void anterior();
    void proximo();
    void procurar();
    void saiuNumero();
    // Reads the account typed in the field (description, or both cleared).
    // The account typed read: its description shown, or an unknown one
    // refused where it was typed (false).
    bool saiuConta(CampoContaDocumento& campo);
    void pesquisarConta(CampoContaDocumento& campo);

protected:
    QFormLayout* formulario() const { return form_; }
    // F8 the nearest number at or below the typed one and F9 the next one
    // (by default F8 the next and F9 the nearest).
    void maisProximoEmF8() { proximoPrimeiro_ = false; }
    // An account field added to the form.
    CampoContaDocumento adicionarConta(const QString& rotulo, const QString& rotuloDescricao, const QString& nome);
    QLineEdit* adicionarCampoTexto(const QString& rotulo, const QString& nome);
    // An amount typed by the user, read with ui::typedNumber (a text that does
    // not read is refused naming the field as it is left).
    QLineEdit* adicionarValor(const QString& rotulo, const QString& nome);
    // A button of the document's own, before "&Limpar".
    QPushButton* adicionarBotao(const QString& texto, const char* nome);
    // A code of a registry with its button, lookup (F4), register (F3) and the
    // name beside it, read on `transacao`, added to `form` (the frame's by default).
    CampoCodigoRelatorio* adicionarCodigo(const CadastroCodigo& cadastro, const QString& nome, const QString& rotulo,
                                          const QString& rotuloNome, db::Transaction* transacao,
                                          QFormLayout* form = nullptr);
    // A date field "dd/mm/yyyy" that shows today when entered empty.
    QLineEdit* adicionarData(const QString& rotulo, const QString& nome);
    static QDate lerData(const QLineEdit* campo);
    // The document chosen in the lookup screen `classeConsulta` (F4 on the
    // number) loaded; a new document when it no longer exists.
    void carregarDaConsulta(const QString& classeConsulta, const PedidoPesquisa& pedido);

    // The document's own steps.
    virtual void novoDocumento() = 0;                // empties the fields
    virtual bool carregarDocumento(int numero) = 0;  // false when none
    virtual void gravarDocumento() = 0;
    virtual void excluirDocumento(int numero) = 0;
    virtual bool podeGravar() { return true; }
    virtual bool podeExcluir() { return true; }
    // The question asked before a deletion.
    virtual QString perguntaExclusao() const;
    // The second question before a stored row whose reversal cannot be
    // computed goes without it (`documento`: "a Transferência Nº 12").
    static QString perguntaSemEstorno(const QString& documento);
    // Conditions handed to the account lookup of one account field (its code field).
    virtual FiltroPesquisaEstruturado filtroConta(const QLineEdit*) const { return {}; }

    void screenShown() override;
    void screenRefused() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool proximoPrimeiro_ = true;
    void irPara(const QString& comparacao, bool decrescente);
    void mostrarNumero(int numero, int modo);

    QString tabela_;
    bool porEmpresa_;
    QFormLayout* form_ = nullptr;
    QHBoxLayout* botoes_ = nullptr;
    QString numeroAoEntrar_;
    // The account fields' labels (named in a refusal).
    QMap<QLineEdit*, QString> rotulosConta_;
};
