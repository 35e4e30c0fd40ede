#pragma once
#include "parties/visao_historico.h"

// The receivable titles of one internal control (document "CI"), the
// received ones in grey. The caller sets TipoDocumento, ClienteAtual,
// NumeroDocumento and SerieDocumento.
class Tfrmcons_historico_cliente_controle_interno_vencimentos : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_controle_interno_vencimentos(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_controle_interno_vencimentos() override;

    std::unique_ptr<db::Query> qrreceber;
    QTableView* dbreceber = nullptr;
};
