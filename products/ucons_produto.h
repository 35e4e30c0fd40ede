#pragma once
// The item lookup of the current company: one row per item and bar code, in
// one of five search modes (code, description, reference, bar code,
// complement), a window of items that slides past either end, with the
// products-only, materials-only, components and inactive filters.
#include "frames/consulta_base.h"
#include "products/consulta_itens.h"

#include <memory>

class QCheckBox;

// What the lookup lists, kept apart so that its statement can read it.
struct EstadoConsultaProduto {
    FiltrosConsultaItens filtros;
    ColunasConsultaItens colunas;
};

// The mode of an order index of the product lookup (-1: none ticked, the code).
ModoConsultaItens ModoDaOrdemConsultaProduto(int ordem);

class Tfrmcons_produto : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_produto(QWidget* parent = nullptr);

    // Indexes of the mode boxes in caixasOrdem.
    enum { OrdemCadastro, OrdemDescricao, OrdemReferencia, OrdemCodigoBarra, OrdemComplemento };

    QCheckBox* cbcadastro = nullptr;
    QCheckBox* cbdescricao = nullptr;
    QCheckBox* cbreferencia = nullptr;
    QCheckBox* cbcodigo_barra = nullptr;
    QCheckBox* cbcomplemento_produto = nullptr;
    QCheckBox* cblistar_somente_produto = nullptr;
    QCheckBox* cblistar_somente_material = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cblistar_componente = nullptr;

    const EstadoConsultaProduto& estado() const { return *estado_; }

protected:
    // A lookup of its own name over the same list (the estado's filters decide what it lists).
    Tfrmcons_produto(const QString& nomeFormulario, std::shared_ptr<EstadoConsultaProduto> estado, QWidget* parent);
    void screenShown() override;
    void aoEscolher() override;
    QString textoDigitado(const QString& texto) override;
    // The first listing starts from the text the caller left in TextoPesquisa
    // (not from the last choice), and only products are offered.
    bool textoDoChamador = false;

private:
    Tfrmcons_produto(std::shared_ptr<EstadoConsultaProduto> estado, QWidget* parent);
    static DeclaracaoConsulta declaracao(const std::shared_ptr<EstadoConsultaProduto>& estado);
    void tipoClicado(QCheckBox* caixa);
    void relistarDoInicio();
    std::shared_ptr<EstadoConsultaProduto> estado_;
};

// The further descriptions of one product (FiltroPesquisa names it), the one
// chosen answered in TextoPesquisa (empty when none).
class Tfrmcons_produto_descricao_multipla : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_produto_descricao_multipla(QWidget* parent = nullptr);
    // The product has no further description: the screen is never shown.
    bool vazia() const { return vazia_; }
    // "Sair", Esc, the close box.
    void reject() override;

protected:
    void screenShown() override;
    void aoEscolher() override;
    // A typed description (its beginning, letter case counting) or number
    // that no description of the product has is told, not listed.
    bool aceitaDigitado(const QString& texto) override;

private:
    int produto_ = 0;
    bool vazia_ = false;
    bool escolheu_ = false;
};
