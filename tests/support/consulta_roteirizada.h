#pragma once
// Stands in for a lookup screen in tests: records what the caller handed
// over and chooses the code the test asks for (a text key in TextoPesquisa
// for lookups that answer there, or "Novo").
#include "frames/protocolo_pesquisa.h"
#include "services/mensagem_programas.h"

#include <QDialog>
#include <QTimer>
#include <QVariant>
#include <optional>

class ConsultaRoteirizada : public QDialog {
public:
    static inline int escolher = 0;
    static inline QString textoRecebido;
    static inline QString indiceRecebido;
    static inline QString indiceAlternativoRecebido;
    static inline QString modoRecebido;
    static inline QVariant filtroRecebido;
    // Set: the answer of a text-key lookup, left in TextoPesquisa.
    static inline std::optional<QString> escolherTexto;
    static inline bool pedirNovo = false;
    static inline int aberturas = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        textoRecebido = TextoPesquisa;
        indiceRecebido = IndicePesquisaNome;
        indiceAlternativoRecebido = IndicePesquisaAlternativo;
        modoRecebido = ModoPesquisa;
        filtroRecebido = FiltroPesquisa.condicoes.isEmpty() ? QVariant() : FiltroPesquisa.condicoes.first().valor;
        CodigoSelecionado = escolher;
        if (escolherTexto)
            TextoPesquisa = *escolherTexto;
        NovoCadastroSolicitado = pedirNovo;
        ++aberturas;
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// The sales invoice lookup: answers the chosen invoice's series as well.
class ConsultaNotaVendaRoteirizada : public ConsultaRoteirizada {
public:
    static inline QString serie;

protected:
    void showEvent(QShowEvent* e) override
    {
        ConsultaRoteirizada::showEvent(e);
        SerieDocumento = serie;
    }
};
