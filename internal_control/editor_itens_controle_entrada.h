#pragma once
// The item editor of an entry internal control document: the fields of the
// item chosen in the items grid (or of a new one), each field's rule as it is
// left, and "Novo", "Limpar", "Gravar" and "Excluir". "Gravar" runs the
// item's checks in order and stores the line with its postings in one step
// (itens_controle_interno_entrada.h).
#include "frames/editor_item.h"
#include "platform/db/database.h"
#include "platform/ui/key_filter.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Runs one writing step of the entry document; a refusal of its rules or a
// row held by another station is told and answers false.
bool GravarAvisandoRecusa(const std::function<void()>& passo);

class EditorItensControleEntrada : public QWidget, public ui::InputSettler {
    Q_OBJECT
public:
    struct Ligacoes {
        std::function<int()> numero;              // the document shown (0: none stored)
        std::function<void(int seq)> aposAlterar; // a line stored (its SEQ) or deleted (0)
        std::function<void()> limparDocumento;    // the document is gone: a new one
        std::function<void()> focarNumero;        // a closed document: back to its number
        // The line after seq in the grid (0: it was the last).
        std::function<int(int seq)> proximo;
        std::function<void()> focarFechar;
        // The supervisor password was given for the document already; asks it.
        std::function<bool()> senhaInformada;
        std::function<bool(const QString& motivo)> pedirSenha;
        // The document may still change (its "Fechar" is enabled): only
        // then does an empty unit keep the focus.
        std::function<bool()> documentoAberto;
    };
    EditorItensControleEntrada(db::Database banco, Ligacoes ligacoes, QWidget* parent = nullptr);

    // Shows a stored line (0 or none: the fields emptied).
    void carregar(int seq);
    int seqAtual() const { return seq_; }
    // No field rule runs any more (the screen is going).
    void desligar() { desligado_ = true; }
    // The editable state of the whole editor.
    void habilitar(bool sim);

    void btnnovo_itemClick();
    void btnlimpar_itemClick();
    bool btngravar_itemClick();
    void btnexcluir_itemClick();
    // The document saved with an item typed here and not stored: stored
    // first (false: refused, told, the item still on screen).
    bool settleInput() override;
    // Something was typed in the item since it was shown.
    bool hasInput() const override;

    // The leave rules (each field's, also run by tests).
    bool saiuMaterial();
    void saiuUnidade();
    void saiuQuantidade();
    void saiuValor();
    void saiuDesconto();
    void saiuTotal();
    bool saiuNatureza();
    void saiuPlanoContas();

    QLineEdit* edtmateria_prima_item = nullptr;
    QLabel* edtdescricao_materia_prima_item = nullptr;
    QLineEdit* edtunidade_item = nullptr;
    QLineEdit* edtquantidade_item = nullptr;
    QLineEdit* edtvalor_item = nullptr;
    QLineEdit* edttotal_item = nullptr;
    QLineEdit* edtvalor_desconto_item = nullptr;
    QLineEdit* edtnatureza_operacao_item = nullptr;
    QLabel* edtdescricao_natureza_operacao_item = nullptr;
    QLineEdit* edtvalor_icms_item = nullptr;
    QLineEdit* edtsubstituicao_item = nullptr;
    QLineEdit* edtbase_substituicao_item = nullptr;
    QLineEdit* edtvalor_substituicao_item = nullptr;
    QLineEdit* edtvalor_ipi_item = nullptr;
    QLineEdit* edtvalor_pis_item = nullptr;
    QLineEdit* edtvalor_cofins_item = nullptr;
    QLineEdit* edtplano_contas_item = nullptr;
    QLabel* edtdescricao_plano_contas_item = nullptr;
    QComboBox* cbmovimenta_estoque = nullptr;
    QComboBox* cbapuracao_ipi = nullptr;
    QPushButton* btnnovo_item = nullptr;
    QPushButton* btnlimpar_item = nullptr;
    QPushButton* btngravar_item = nullptr;
    QPushButton* btnexcluir_item = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Stores the item typed; `seguir`: then on through the lines, as
    // "Gravar" goes.
    bool gravarItem(bool seguir);
    int primeiraLinhaReferenciada();
    struct Cabecalho {
        bool existe = false;
        QString status, planoContas, nomeFornecedor, estadoFornecedor;
        int fornecedor = 0;
    };
    Cabecalho lerCabecalho();
    // The header test of the item buttons; false stops the button.
    bool cabecalhoAlteravel(bool conferirStatus);
    void preencher(const QVariantMap& linha);
    void novo();
    void pesquisar(QLineEdit* campo);
    void cadastrar(QLineEdit* campo);
    // The nature's PIS and COFINS editors; false when the nature is unknown.
    bool aplicarFlagsNatureza(const QString& codigo, bool calcular);
    void recalcular();
    void pisCofinsDoTotal();
    bool indoParaBotao() const;
    // The unit typed is on file (an empty one is not).
    bool unidadeCadastrada();
    // The focus back in a field whose rule refused what was typed, once the
    // rule is over.
    void ficar(QLineEdit* campo);
    double num(QLineEdit* e) const;
    void definir(QLineEdit* e, double v, int casas);

    db::Database banco_;
    Ligacoes lig_;
    int seq_ = 0;
    QVariantMap linha_; // the stored line shown (empty for a new one)
    bool desligado_ = false;
    // The focus going back to a refused field (ficar): the field it leaves
    // was only passed through.
    bool voltando_ = false;
    ItemDoEditor item_{*this};
};
