#pragma once
// The customers of the company under state and city headings, with address,
// district and phone; optionally of one representative, state or city, of
// one kind of person, and active only.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_cliente_por_cidade : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_cliente_por_cidade(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbfiltrar_cidade = nullptr;
    CampoCodigoRelatorio* edtcidade = nullptr;
    QCheckBox* cblistar_pessoa_fisica = nullptr;
    QCheckBox* cblistar_pessoa_juridica = nullptr;
    QCheckBox* cblistar_todos = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
