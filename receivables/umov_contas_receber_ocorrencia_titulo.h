#pragma once
// The occurrences of one title (handed over in the document-key globals):
// each stored with the title's expenses and balance moved by its value, and,
// when the user agrees, the status of its kind and the title taken out of
// its bank. An occurrence is stored when Enter leaves its last field, when
// another row is chosen or "&Gravar" is pressed; closing asks about one
// typed and not stored.
#include "platform/ui/screen.h"
#include "receivables/baixa_receber.h"
#include "receivables/campos_receber.h"

class QLineEdit;
struct CamposChaveTitulo;
class QPushButton;
class QTableWidget;

class Tfrmmov_contas_receber_ocorrencia_titulo : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_ocorrencia_titulo(QWidget* parent = nullptr);

    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtdocumento = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtendereco = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtnome_vendedor = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtsituacao = nullptr;
    QLineEdit* edtvalor_titulo = nullptr;
    QLineEdit* edtdespesa = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtvalor_recebido = nullptr;
    QLineEdit* edtobservacao_titulo = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;
    QLineEdit* edtdata = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtcodigo = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const Titulo& titulo() const { return titulo_; }
    int ocorrencias() const;
    void carregar();
    void novaOcorrencia();
    void editarOcorrencia(int linha);
    void saiuData();
    // The kind typed read: false when it is refused where it was typed.
    bool saiuCodigo();
    bool gravarOcorrencia();
    void excluir();
    void gravar();
    bool ocorrenciaPendente() const; // typed and not stored

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool screenMayClose() override;

private:
    CamposChaveTitulo camposChave();
    TituloEntregue entregue_;
    Titulo titulo_;
    int item_ = 0; // the stored occurrence being changed; 0 a new one
    QStringList editorLido_; // the editor as loaded: what was typed since differs from it
    PedidoOcorrencia::Lida lida_; // the occurrence being changed, as the grid showed it
    QStringList editor() const;
};
