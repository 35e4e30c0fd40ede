#pragma once
// The chart-of-accounts lookup. It lists the company's accounts in the code
// order (or by description, reduced code or group number), held to a kind of
// money movement (FiltroPesquisa.tipo "Receita" or "Despesa": that kind and
// the accounts without one) and, while PlanoContasSelecionado is not blank,
// to the codes from PlanoContasInicial to PlanoContasFinal. The chosen code
// comes back as text in TextoPesquisa; leaving without a choice answers
// nothing. Callers go through PesquisarPlanoContas, which sets the range for
// the call only.
#include "frames/consulta_base.h"
#include "frames/protocolo_pesquisa.h"

#include <functional>

// The account range of the lookup (both ends included), while
// PlanoContasSelecionado is not blank.
inline QString PlanoContasSelecionado;
inline QString PlanoContasInicial;
inline QString PlanoContasFinal;

class Tfrmcons_plano_contas : public TfrmConsultaBase {
    Q_OBJECT
public:
    // The orders and columns follow the company's switches (reduced codes,
    // cost centre of the accounts).
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_plano_contas(QWidget* parent = nullptr);
    explicit Tfrmcons_plano_contas(const db::Database& banco, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;             // description order ( F2 )
    QCheckBox* cbcodigo_reduzido;   // reduced-code order ( F3 ), while the company uses reduced codes
    QCheckBox* cbcodigo_grupo;      // group order ( F4 )
    QCheckBox* cbinativo;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};

struct PedidoPlanoContas {
    QString texto;           // TextoPesquisa handed (the lookup starts from it no more)
    QString tipoLancamento;  // "Receita" or "Despesa": that kind and the accounts without one
    QString subarvore;       // an account's code: only it and the accounts below it
    bool permiteNovo = false;
};

// Opens the account lookup (mostrar shows it; by default through the form
// opener) with the range of the subtree for this call only. The answer's
// texto is the chosen code when it has 1 to 20 characters, else empty.
RespostaPesquisa PesquisarPlanoContas(const PedidoPlanoContas& pedido,
                                      const std::function<void()>& mostrar = {});
