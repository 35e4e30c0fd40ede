#pragma once
// The cheques the companies received: by customer and bank, by due date,
// summed by bank, by the supplier they were passed to or by collection
// instruction, each with the count and the total of its cheques.
#include "frames/relatorio_filtros.h"

#include <utility>

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_cheque_recebido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_cheque_recebido(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data_emissao = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    QCheckBox* cbfiltrar_banco = nullptr;
    QCheckBox* cbfiltrar_status = nullptr;
    QCheckBox* cbfiltrar_instrucao_cobranca = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbfiltro_data = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    CampoCodigoRelatorio* edtbanco_inicial = nullptr;
    CampoCodigoRelatorio* edtbanco_final = nullptr;
    QComboBox* cbstatus = nullptr;
    CampoCodigoRelatorio* edtinstrucao_cobranca = nullptr;
    QCheckBox* cbimprimir_resumido = nullptr;
    QCheckBox* cbfornecedor = nullptr;
    QCheckBox* cbvendedor = nullptr;
    QCheckBox* cbagrupar_instrucao_cobranca = nullptr;
    QCheckBox* cbordenar_vencimento = nullptr;
    QCheckBox* cbordenar_nome_cliente = nullptr;

    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void aposPadroes() override;

private:
    enum class Forma { Cliente, Vencimento, Resumido, Fornecedor, Instrucao };
    void montarLayout(LayoutRelatorio& lr, Forma forma);
    QList<OpcaoFiltroRelatorio> opcoes() const;
    bool usaInstrucao() const;
    // The range of codes names customers, suppliers or representatives.
    void modoFaixa(const QString& modo);
    void cbfiltro_dataChange();
    QList<QWidget*> controlesInstrucao_;
};
