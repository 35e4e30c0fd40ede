#pragma once
// The customers without sales documents in a period, by representative: no
// internal control document and no sales invoice of the period names them
// (and, when asked, no sales order or quote), each document counted in the
// customer's own company.
#include "frames/relatorio_base.h"

#include <memory>

class EscopoProgresso;
class QCheckBox;

class Tfrmrel_mapa_cliente_sem_movimentacao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_cliente_sem_movimentacao(QWidget* pai = nullptr);
    ~Tfrmrel_mapa_cliente_sem_movimentacao() override;

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    CampoCodigoRelatorio* edtrepresentante_final = nullptr;
    QCheckBox* cbfiltrar_regiao = nullptr;
    FaixaCodigosRelatorio regiao;
    QCheckBox* cbfiltrar_cidade = nullptr;
    CampoCodigoRelatorio* edtcidade = nullptr;
    QCheckBox* cblistar_cliente_inativo = nullptr;
    QCheckBox* cbconsiderar_pedido_venda = nullptr;
    QCheckBox* cbconsiderar_orcamento = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    bool prepararParaImprimir() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    std::unique_ptr<EscopoProgresso> progresso_;
};
