#pragma once
// The company's operation natures with their tax situation codes and their
// yes/no switches, grouped by kind (entry or exit) as the rows come.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_natureza_operacao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_natureza_operacao(QWidget* pai = nullptr);

    QCheckBox* cbentrada = nullptr;
    QCheckBox* cbsaida = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
