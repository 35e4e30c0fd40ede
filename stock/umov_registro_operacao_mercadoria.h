#pragma once
// The two registers of goods operations: one purchase or sales invoice shown
// read-only, "Registrar" putting its goods under control, "Excluir" releasing
// what it did to the control. One screen serves both; each declares its
// invoice table and its rules.
#include "platform/ui/screen.h"
#include "stock/registro_operacao_mercadoria.h"
#include "stock/visao_nota_operacao.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace db {
class Query;
class Transaction;
} // namespace db

class TfrmRegistroOperacaoMercadoria : public ui::Screen {
    Q_OBJECT
public:
    ~TfrmRegistroOperacaoMercadoria() override;

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnpesquisa = nullptr;
    QLabel* lblstatus = nullptr;
    PainelNotaOperacao* painel = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* btnRegistrar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The invoice shown (0: none).
    int numeroMostrado() const { return mostrado_; }
    bool Carregar(int numero);
    void btnlimparClick();
    void Anterior();
    void Proximo();
    void Proximo_ou_Igual();
    // Loads the invoice typed in the number; false when there is none.
    bool edtnumeroEnter();
    // F4 or the number's button: the invoice lookup.
    void Pesquisar();
    void btnRegistrarClick();
    void btnExcluirClick();

protected:
    struct Declaracao {
        QString formulario, titulo;
        // SQL of the invoice and items of the current series (:EMPRESA, :NUMERO, :SERIE).
        QString sqlNota, sqlItens, tabelaNumero;
        QString perguntaRegistrar, perguntaExcluir;
        bool usaSerie = false;
        std::function<ResultadoRegistroOperacao(db::Transaction&, int serie, int numero)> registrar, excluir;
        std::function<int(db::Transaction&, int serie, int numero)> baixasDeOutras;
        std::function<QString(const QString& status)> recusaStatus;
        DeclaracaoVisaoNota visao;
        // The invoice lookup and its index (the sales one answers the series too).
        QString classeConsulta, indiceConsulta;
    };
    TfrmRegistroOperacaoMercadoria(Declaracao declaracao, QWidget* parent);
    void screenShown() override;
    // The series the screen works in (the sales one: the company's, or the
    // one chosen in the lookup).
    int serie_ = 0;

private:
    int buscarVizinho(const QString& condicao, const QString& ordem);
    bool statusRecusado();
    void mostrar();
    Declaracao d_;
    std::unique_ptr<db::Transaction> tr_;
    std::unique_ptr<db::Query> nota_, itens_;
    int mostrado_ = 0;
};

class Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria : public TfrmRegistroOperacaoMercadoria {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria(QWidget* parent = nullptr);
};

class Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria : public TfrmRegistroOperacaoMercadoria {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria(QWidget* parent = nullptr);
    int serie() const { return serie_; }
    void definirSerie(int serie) { serie_ = serie; }
};
