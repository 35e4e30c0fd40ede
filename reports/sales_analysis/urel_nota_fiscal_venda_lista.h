#pragma once
// Four lists of the company's sales invoices that carry one kind of value:
// tax substitution by the customer's state, IPI by the items' operation
// nature, freight, and bonus shipments. One screen class; each list is a
// member of the table in the source and a form of its own.
#include "reports/sales_analysis/relatorio_notas.h"

class QComboBox;

enum class ListaNotas { SubstituicaoTributaria, Ipi, Frete, Bonificacao };

class Tfrmrel_nota_fiscal_venda_lista : public TRelatorioNotasBase {
    Q_OBJECT
public:
    Tfrmrel_nota_fiscal_venda_lista(ListaNotas lista, QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_natureza_operacao = nullptr;
    CampoCodigoRelatorio* edtnatureza_operacao = nullptr;
    QCheckBox* cbfiltrar_status = nullptr;
    QComboBox* cbstatus_nota_fiscal = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    ListaNotas lista_;
};

class Tfrmrel_nota_fiscal_venda_substituicao_tributaria_por_estado : public Tfrmrel_nota_fiscal_venda_lista {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_venda_substituicao_tributaria_por_estado(QWidget* pai = nullptr)
        : Tfrmrel_nota_fiscal_venda_lista(ListaNotas::SubstituicaoTributaria, pai)
    {
    }
};

class Tfrmrel_nota_fiscal_venda_ipi_por_natureza_operacao : public Tfrmrel_nota_fiscal_venda_lista {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_venda_ipi_por_natureza_operacao(QWidget* pai = nullptr)
        : Tfrmrel_nota_fiscal_venda_lista(ListaNotas::Ipi, pai)
    {
    }
};

class Tfrmrel_nota_fiscal_venda_valor_frete : public Tfrmrel_nota_fiscal_venda_lista {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_venda_valor_frete(QWidget* pai = nullptr)
        : Tfrmrel_nota_fiscal_venda_lista(ListaNotas::Frete, pai)
    {
    }
};

class Tfrmrel_nota_fiscal_venda_bonificacao : public Tfrmrel_nota_fiscal_venda_lista {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_venda_bonificacao(QWidget* pai = nullptr)
        : Tfrmrel_nota_fiscal_venda_lista(ListaNotas::Bonificacao, pai)
    {
    }
};
